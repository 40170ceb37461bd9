#pragma once

#include <cstdint>
#include <string>

namespace brisk {

// One local disk as the disk monitor and the status panel see it.
struct DiskInfo {
  std::string root;                  // the mount point, e.g. "/" or "/media/video"
  std::string volumeName;            // the file-system label, else the device
  std::string fileSystem = "FAT32";  // until the system has been asked
  uint64_t totalMB = 1;              // before the first query
  uint64_t freeMB = 0;               // space available to the user, MB

  int FreePercent() const { return totalMB == 0 ? 0 : static_cast<int>(freeMB * 100 / totalMB); }
};

}  // namespace brisk
