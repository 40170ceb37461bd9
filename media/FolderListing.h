#pragma once

#include <string>
#include <vector>

namespace brisk {

// The browser's listings of a folder: file names (without folder) in the
// order the directory gives them; "." and "..", sub-folders and anything
// that is not a plain file are skipped. Both return false, with names left
// empty, when folder is not an existing directory. filter is an extension
// ("mpg" or ".mpg"; empty for all).

// Video files: with a video extension as filter, the names ending in "." and
// that extension; else every name whose extension is a video extension.
bool ListVideoFiles(const std::string& folder, const std::string& filter,
                    std::vector<std::string>* names);

// Picture files: with a filter, the names ending in "." and the filter whose
// last three characters equal it; then only names with a picture extension.
bool ListPictureFiles(const std::string& folder, const std::string& filter,
                      std::vector<std::string>* names);

// folder with its trailing "/" dropped ("/" stays).
std::string TrimFolder(const std::string& folder);

}  // namespace brisk
