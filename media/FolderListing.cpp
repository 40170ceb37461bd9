/*
 * Lists the video or picture files of one folder by name, using POSIX directory calls. The folder
 * is trimmed of trailing slashes and must be a directory. ListFiles gathers its regular files,
 * including links to them. The public functions keep the names whose extension passes the filter
 * or, with no usable filter, the media extension tests. Names come back in directory order,
 * without the folder.
 */
#include "media/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include "media/MediaExtensions.h"

namespace brisk {
namespace {

// The plain files of folder in directory order; false when it cannot be read
// as a directory.
bool ListFiles(const std::string& folder, std::vector<std::string>* names) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return false;
  }
  // Keeps the root from becoming "//" when names are joined to it.
  const std::string prefix = folder == "/" ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    if (entry->d_type != DT_REG) {
      // Links and file systems that do not tell the type are asked.
      struct stat st {};
      // Other types, such as directories and devices, are skipped without a stat.
      if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
        continue;
      }
      // stat follows links, so a link to a regular file is listed and a broken link is not.
      if (::stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        continue;
      }
    }
    names->push_back(name);
  }
  ::closedir(dir);
  return true;
}

// name matches "*." + extension, in any letter case.
bool EndsWithExtension(const std::string& name, std::string_view extension) {
  // Worked example: "clip.MP4" with "mp4" checks for the '.' at index 4, then compares "MP4"
  // ignoring case. "mp4" on its own fails the length test.
  return name.size() > extension.size() && name[name.size() - extension.size() - 1] == '.' &&
         EqualNoCase(std::string_view(name).substr(name.size() - extension.size()), extension);
}

bool IsDirectory(const std::string& folder) {
  struct stat st {};
  return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string TrimFolder(const std::string& folder) {
  std::string trimmed = folder;
  // Requiring a size above 1 keeps "/" itself; "/media//" becomes "/media".
  while (trimmed.size() > 1 && trimmed.back() == '/') {
    trimmed.pop_back();
  }
  return trimmed;
}

bool ListVideoFiles(const std::string& folder, const std::string& filter,
                    std::vector<std::string>* names) {
  names->clear();
  const std::string dir = TrimFolder(folder);
  std::vector<std::string> all;
  if (!IsDirectory(dir) || !ListFiles(dir, &all)) {
    return false;
  }
  const std::string_view extension = StripLeadingDot(filter);
  // A filter that is not a video extension is ignored, and every video extension is listed
  // instead.
  const bool byFilter = !extension.empty() && IsVideoExtension(extension);
  for (std::string& name : all) {
    if (byFilter ? EndsWithExtension(name, extension) : IsVideoExtension(ExtensionOf(name))) {
      names->push_back(std::move(name));
    }
  }
  return true;
}

bool ListPictureFiles(const std::string& folder, const std::string& filter,
                      std::vector<std::string>* names) {
  names->clear();
  const std::string dir = TrimFolder(folder);
  std::vector<std::string> all;
  if (!IsDirectory(dir) || !ListFiles(dir, &all)) {
    return false;
  }
  const std::string_view extension = StripLeadingDot(filter);
  for (std::string& name : all) {
    // With a filter, the name must end in a dot and the filter, and its last 3 characters must
    // also equal the filter.
    if (!extension.empty() &&
        (!EndsWithExtension(name, extension) || name.size() < 3 ||
         !EqualNoCase(std::string_view(name).substr(name.size() - 3), extension))) {
      continue;
    }
    // Passing the filter is not enough: the extension must also pass the picture test.
    if (IsPictureExtension(ExtensionOf(name))) {
      names->push_back(std::move(name));
    }
  }
  return true;
}

}  // namespace brisk
