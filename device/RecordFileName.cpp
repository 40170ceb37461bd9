/*
 * Builds a recording path from folder, format name and start time, and claims a file name that no
 * other file holds yet.
 */
#include "device/RecordFileName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace brisk {

std::string MakeRecordFileName(const std::string& folder, const std::string& formatName, int mode,
                               std::time_t start) {
  // The error_code overloads keep filesystem failures from throwing; an unusable folder gives an
  // empty string.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    return {};
  }
  std::tm local{};
  localtime_r(&start, &local);
  char stamp[32];
  // The stamp is month and day, then hour, minute and second, each two digits.
  std::strftime(stamp, sizeof stamp, "%m%d_%H%M%S", &local);
  std::string path = folder;
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  // A format name may hold characters a file name cannot ("/"): they
  // become "_" so the recording still lands in the folder.
  std::string name = formatName;
  for (char& c : name) {
    if (c == '/' || c == '\0') {
      c = '_';
    }
  }
  // Example: folder "/rec" with name "TV/AV" in mode 0 gives "/rec/TV_AV_" + stamp + ".mpg"; only
  // mode 9 gives ".avi".
  return path + name + "_" + stamp + (mode == 9 ? ".avi" : ".mpg");
}

// O_EXCL makes creation fail when the name exists, so each name is claimed at most once. Example:
// "/rec/a.mpg", then "/rec/a_2.mpg", and so on up to "_9999".
std::string CreateUniqueFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so the extension is empty and the suffix
  // goes at the end.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    dot = path.size();
  }
  const std::string stem = path.substr(0, dot);
  const std::string extension = path.substr(dot);
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = n == 1 ? path : stem + "_" + std::to_string(n) + extension;
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    // Any error other than an existing file ends the search with an empty string and leaves errno
    // set.
    if (errno != EEXIST) {
      return {};
    }
  }
  // Every name was taken, so errno reports that.
  errno = EEXIST;
  return {};
}

}  // namespace brisk
