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
  return path + formatName + "_" + stamp + (mode == 9 ? ".avi" : ".mpg");
}

}  // namespace brisk
