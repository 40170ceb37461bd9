#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DiskInfo.h"
#include "platform/DiskSource.h"
#include "platform/EventLoop.h"

namespace brisk {

// Posted when the watched disk runs low: wparam is the disk's index in the
// monitor's list, lparam its free MB.
inline constexpr uint32_t kWmDiskLow = kWmUser + 7;

// Watches the free space of the recording disk on an event-loop timer and
// tells a window when it falls below the threshold. The list of disks is
// taken once, when the monitor is made; a disk's root is its mount point.
class DiskMonitor {
 public:
  DiskMonitor(DiskSource& source, EventLoop& loop);
  ~DiskMonitor();
  DiskMonitor(const DiskMonitor&) = delete;
  DiskMonitor& operator=(const DiskMonitor&) = delete;

  const std::vector<DiskInfo>& disks() const { return disks_; }
  // False once the system could no longer tell the disk's space (it went away).
  bool available(int index) const;
  int watchedIndex() const { return watched_; }
  const std::string& watchedRoot() const { return watchedRoot_; }
  int thresholdMB() const { return thresholdMB_; }
  int periodSeconds() const { return periodSeconds_; }
  bool running() const { return running_; }

  // The window that receives kWmDiskLow.
  void SetTarget(TargetId window) { window_ = window; }
  // Periods below one second are ignored. A running monitor restarts.
  void SetPeriod(int seconds);
  // Watches a disk of the list; a threshold of 0 or less keeps the old one.
  // A running monitor restarts. False (nothing changes) for an unknown disk.
  bool WatchIndex(int index, int thresholdMB);
  bool WatchRoot(const std::string& root, int thresholdMB);
  // Runs only while a disk is watched.
  void Start();
  void Stop();
  // Asks the system again for the space of every listed disk.
  void Refresh();

  // The index of the disk with this root: the same path first, else one that
  // differs only in letter case; -1 when none.
  int IndexOfRoot(const std::string& root) const;
  // The first disk with more than reservedMB free among selected (roots, in
  // their order), visited from the first one whose index is startIndex or
  // more, around to the one before it. Roots not in the list and disks that
  // went away are skipped. -1 when none qualifies or startIndex is outside
  // the list.
  int ChooseDisk(const std::vector<std::string>& selected, int reservedMB, int startIndex) const;

  // The set-up of the main window's start: messages go to window, every 2
  // seconds, about the disk that holds recordPath, with reservedMB as the
  // threshold. Nothing is watched when no listed disk holds recordPath.
  void SetUp(TargetId window, const std::string& recordPath, int reservedMB);

 private:
  void Tick();
  bool Query(int index);

  DiskSource& source_;
  EventLoop& loop_;
  TargetId self_ = 0;
  TargetId window_ = 0;
  std::vector<DiskInfo> disks_;
  std::vector<bool> available_;
  int watched_ = -1;
  std::string watchedRoot_;
  int thresholdMB_ = 1;
  int periodSeconds_ = 1;
  bool running_ = false;
};

// root with a trailing "/" dropped ("/" stays), so "/media/a/" names /media/a.
std::string NormaliseRoot(const std::string& root);

// folder inside root: "/" + "video" gives "/video".
std::string JoinPath(const std::string& root, const std::string& name);

}  // namespace brisk
