#pragma once

#include <string>
#include <vector>

#include "platform/DiskInfo.h"

namespace brisk {

// Where the disk monitor learns which local disks there are and how full
// they are. The real source reads the mount table; tests use a fake.
class DiskSource {
 public:
  virtual ~DiskSource() = default;
  // The local disks in mount order, each with its sizes already asked.
  virtual std::vector<DiskInfo> ListDisks() = 0;
  // Asks again for the sizes of the disk at disk.root; false when the
  // system cannot tell (the disk keeps its old values then).
  virtual bool QuerySpace(DiskInfo& disk) = 0;
};

// The position in disks of the disk that holds path: the one whose root is
// the longest leading part of path, compared folder by folder. -1 when none
// does or path is not absolute.
int DiskIndexForPath(const std::vector<DiskInfo>& disks, const std::string& path);

}  // namespace brisk
