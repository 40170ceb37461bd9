#pragma once

#include <ctime>
#include <string>

namespace brisk {

// A recording's file name: folder + format name + "_" + local start time as
// "%m%d_%H%M%S" + ".avi" for the MPEG-4 mode (9), ".mpg" otherwise ("/"
// in the format name becomes "_"). The folder is created with its missing
// parents; empty when it cannot be.
std::string MakeRecordFileName(const std::string& folder, const std::string& formatName, int mode,
                               std::time_t start);

// Creates path exclusively and answers it; when that name is taken, the
// first free of path with "_2", "_3", ... before its extension. Empty when
// no file can be made, with errno telling why. A recording never reuses the
// file of another one, even one started in the same second.
std::string CreateUniqueFile(const std::string& path);

}  // namespace brisk
