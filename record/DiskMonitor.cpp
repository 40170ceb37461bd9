/*
 * Keeps the disk list taken at construction and an availability flag for each disk. A loop target
 * gets timer ticks; each tick queries only the watched disk and posts kWmDiskLow to the window
 * while its free space is under the threshold. SetPeriod and WatchIndex re-arm a running timer,
 * and ChooseDisk picks a recording disk from the roots the user selected.
 */
#include "record/DiskMonitor.h"

#include <algorithm>
#include <cctype>

namespace brisk {
namespace {

constexpr uint32_t kTickTimer = 1;

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  // The four-iterator equal fails when the lengths differ; bytes are compared after tolower.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string NormaliseRoot(const std::string& root) {
  std::string out = root;
  // "/media/a//" becomes "/media/a", while "/" stays because a single character is never trimmed.
  while (out.size() > 1 && out.back() == '/') {
    out.pop_back();
  }
  return out;
}

std::string JoinPath(const std::string& root, const std::string& name) {
  // An empty root returns name unchanged.
  if (root.empty() || root.back() == '/') {
    return root + name;
  }
  return root + "/" + name;
}

DiskMonitor::DiskMonitor(DiskSource& source, EventLoop& loop)
    : source_(source), loop_(loop), disks_(source.ListDisks()), available_(disks_.size(), true) {
  // Registered here and removed in the destructor; only timer messages with kTickTimer reach Tick.
  self_ = loop_.AddTarget([this](const Message& m) {
    if (m.message == kWmTimer && m.wparam == kTickTimer) {
      Tick();
    }
  });
}

DiskMonitor::~DiskMonitor() {
  loop_.RemoveTarget(self_);
}

bool DiskMonitor::available(int index) const {
  return index >= 0 && index < static_cast<int>(disks_.size()) && available_[index];
}

void DiskMonitor::SetPeriod(int seconds) {
  if (seconds < 1) {
    return;
  }
  periodSeconds_ = seconds;
  if (running_) {
    Start();
  }
}

bool DiskMonitor::WatchIndex(int index, int thresholdMB) {
  if (index < 0 || index >= static_cast<int>(disks_.size())) {
    return false;
  }
  watched_ = index;
  watchedRoot_ = disks_[index].root;
  if (thresholdMB > 0) {
    thresholdMB_ = thresholdMB;
  }
  if (running_) {
    Start();
  }
  return true;
}

bool DiskMonitor::WatchRoot(const std::string& root, int thresholdMB) {
  const std::string wanted = NormaliseRoot(root);
  for (size_t i = 0; i < disks_.size(); ++i) {
    if (NormaliseRoot(disks_[i].root) == wanted) {
      return WatchIndex(static_cast<int>(i), thresholdMB);
    }
  }
  return false;
}

void DiskMonitor::Start() {
  if (watchedRoot_.empty()) {
    return;
  }
  // Setting the timer again re-arms it with the new period, so 2 seconds gives 2000 ms.
  loop_.SetTimer(self_, kTickTimer, static_cast<uint32_t>(periodSeconds_) * 1000);
  running_ = true;
}

void DiskMonitor::Stop() {
  loop_.KillTimer(self_, kTickTimer);
  running_ = false;
}

bool DiskMonitor::Query(int index) {
  available_[index] = source_.QuerySpace(disks_[index]);
  return available_[index];
}

void DiskMonitor::Refresh() {
  for (size_t i = 0; i < disks_.size(); ++i) {
    Query(static_cast<int>(i));
  }
}

void DiskMonitor::Tick() {
  // Nothing is queried until a disk is watched and a window is set.
  if (watched_ < 0 || window_ == 0) {
    return;
  }
  // A disk the system no longer answers for is not reported as low: the
  // recording's own write errors tell what happened to it.
  if (!Query(watched_)) {
    return;
  }
  const DiskInfo& disk = disks_[watched_];
  // With a threshold of 500 and 320 MB free, the message carries the disk index and 320, and it is
  // posted again on every tick while the space stays low.
  if (disk.freeMB < static_cast<uint64_t>(thresholdMB_)) {
    loop_.Post(window_, kWmDiskLow, static_cast<uintptr_t>(watched_),
               static_cast<intptr_t>(std::min<uint64_t>(disk.freeMB, INTPTR_MAX)));
  }
}

int DiskMonitor::IndexOfRoot(const std::string& root) const {
  const std::string wanted = NormaliseRoot(root);
  int loose = -1;
  for (size_t i = 0; i < disks_.size(); ++i) {
    const std::string listed = NormaliseRoot(disks_[i].root);
    if (listed == wanted) {
      return static_cast<int>(i);
    }
    // An exact match wins even when it comes later in the list; only the first case-insensitive
    // match is kept as the fallback.
    if (loose < 0 && EqualsIgnoringCase(listed, wanted)) {
      loose = static_cast<int>(i);
    }
  }
  return loose;
}

int DiskMonitor::ChooseDisk(const std::vector<std::string>& selected, int reservedMB,
                            int startIndex) const {
  if (startIndex < 0 || startIndex >= static_cast<int>(disks_.size())) {
    return -1;
  }
  std::vector<int> mapped;
  for (const std::string& root : selected) {
    const int index = IndexOfRoot(root);
    if (index >= 0) {
      mapped.push_back(index);
    }
  }
  // mapped keeps the order of selected. With mapped [0, 2, 3] and startIndex 2 the visit order
  // becomes [2, 3, 0]; when no index reaches startIndex, the search starts from the first entry.
  auto first = std::find_if(mapped.begin(), mapped.end(), [&](int i) { return i >= startIndex; });
  if (first == mapped.end()) {
    first = mapped.begin();
  }
  std::rotate(mapped.begin(), first, mapped.end());
  const int64_t reserved = reservedMB;
  for (int index : mapped) {
    if (available_[index] &&
        static_cast<int64_t>(std::min<uint64_t>(disks_[index].freeMB, INT64_MAX)) > reserved) {
      return index;
    }
  }
  return -1;
}

void DiskMonitor::SetUp(TargetId window, const std::string& recordPath, int reservedMB) {
  SetTarget(window);
  SetPeriod(2);
  // When no disk holds recordPath, DiskIndexForPath gives -1 and WatchIndex rejects it; Start then
  // returns early unless a root was watched before.
  WatchIndex(DiskIndexForPath(disks_, recordPath), reservedMB);
  Start();
}

}  // namespace brisk
