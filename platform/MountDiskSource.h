#pragma once

#include <string>
#include <vector>

#include "platform/DiskSource.h"

namespace brisk {

// The local disks of this machine: the mounted block-device file systems of
// the mount table, sized with statvfs. Free space is the space available to
// the user, not the blocks kept for the super-user.
class MountDiskSource final : public DiskSource {
 public:
  explicit MountDiskSource(std::string mountInfoPath = "/proc/self/mountinfo",
                           std::string labelFolder = "/dev/disk/by-label");

  std::vector<DiskInfo> ListDisks() override;
  bool QuerySpace(DiskInfo& disk) override;

 private:
  // The label of the file system on device, or empty.
  std::string LabelOf(const std::string& device) const;

  std::string mountInfoPath_;
  std::string labelFolder_;
};

}  // namespace brisk
