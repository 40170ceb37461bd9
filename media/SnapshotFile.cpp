/*
 * Names, places and claims the file a still is saved to, making the snapshot folder first when it
 * is missing.
 */
#include "media/SnapshotFile.h"

#include <filesystem>

#include "device/RecordFileName.h"

namespace brisk {

std::string SnapshotFileName(std::time_t when, bool bmp, int quality) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S_", &local);
  // A BMP always gets quality "0", so a BMP at 03:03:07 ends "_030307_0.bmp".
  return std::string(stamp) + (bmp ? "0.bmp" : std::to_string(quality) + ".jpg");
}

bool MakeSnapshotFolder(const std::string& folder) {
  std::error_code error;
  // Error codes are used instead of exceptions, and success is judged by checking the folder again
  // after creating it.
  if (std::filesystem::is_directory(folder, error)) {
    return true;
  }
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

std::string ClaimSnapshotPath(const std::string& folder, std::time_t when, bool bmp, int quality) {
  if (!MakeSnapshotFolder(folder)) {
    return {};
  }
  std::string path = folder;
  // A slash is added only when it is missing; an empty folder gives a bare file name.
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  return CreateUniqueFile(path + SnapshotFileName(when, bmp, quality));
}

}  // namespace brisk
