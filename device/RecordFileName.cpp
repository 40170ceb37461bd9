#include "device/RecordFileName.h"

#include <filesystem>

namespace brisk {

std::string MakeRecordFileName(const std::string& folder, const std::string& formatName, int mode,
                               std::time_t start) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    return {};
  }
  std::tm local{};
  localtime_r(&start, &local);
  char stamp[32];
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
  return path + name + "_" + stamp + (mode == 9 ? ".avi" : ".mpg");
}

}  // namespace brisk
