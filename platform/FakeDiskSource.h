#pragma once

#include <algorithm>
#include <vector>

#include "platform/DiskSource.h"

namespace brisk {

// A disk source for tests: the disks it is given, sizes as the test sets them.
class FakeDiskSource final : public DiskSource {
 public:
  std::vector<DiskInfo> disks;
  int queries = 0;

  std::vector<DiskInfo> ListDisks() override { return disks; }
  bool QuerySpace(DiskInfo& disk) override {
    ++queries;
    auto it = std::find_if(disks.begin(), disks.end(),
                           [&](const DiskInfo& d) { return d.root == disk.root; });
    if (it == disks.end()) {
      return false;
    }
    disk.totalMB = it->totalMB;
    disk.freeMB = it->freeMB;
    return true;
  }
};

}  // namespace brisk
