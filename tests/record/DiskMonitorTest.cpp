#include <gtest/gtest.h>

#include "platform/EventLoop.h"
#include "platform/FakeDiskSource.h"
#include "platform/ManualClock.h"
#include "record/DiskMonitor.h"

namespace brisk {
namespace {

DiskInfo Disk(const char* root, uint64_t freeMB, uint64_t totalMB = 10000) {
  DiskInfo disk;
  disk.root = root;
  disk.freeMB = freeMB;
  disk.totalMB = totalMB;
  return disk;
}

class DiskMonitorTest : public testing::Test {
 protected:
  DiskMonitorTest() {
    source_.disks = {Disk("/", 5000), Disk("/media/d", 5000), Disk("/media/e", 5000)};
    window_ = loop_.AddTarget([this](const Message& m) {
      if (m.message == kWmDiskLow) {
        posts_.push_back({m.wparam, m.lparam});
      }
    });
  }
  ManualClock clock_;
  EventLoop loop_{clock_};
  FakeDiskSource source_;
  TargetId window_ = 0;
  std::vector<std::pair<uintptr_t, intptr_t>> posts_;
};

TEST_F(DiskMonitorTest, ChooseDiskVisitsFromTheStartAroundAndWantsMoreThanReserved) {
  source_.disks[0].freeMB = 700;  // "C"
  source_.disks[1].freeMB = 100;  // "D", running low
  source_.disks[2].freeMB = 600;  // "E", exactly the reserve
  DiskMonitor monitor(source_, loop_);
  const std::vector<std::string> cde = {"/", "/media/d", "/media/e"};
  struct Case {
    std::vector<std::string> selected;
    int reserved;
    int start;
    int expected;
  } cases[] = {
      {cde, 600, 1, 0},                         // E has exactly 600: not taken; C after the wrap
      {cde, 500, 1, 2},                         // E first, as it comes after D
      {cde, 700, 1, -1},                        // none has more than 700
      {{"/media/E/", "/"}, 500, 1, 2},          // letter case and a trailing "/" still match
      {{"/gone", "/media/d", "/"}, 600, 1, 0},  // a root that is no disk is skipped
      {{}, 0, 0, -1},
      {cde, 0, 3, -1},   // start outside the list
      {cde, 0, -1, -1},  // no disk watched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monitor.ChooseDisk(c.selected, c.reserved, c.start), c.expected)
        << "reserved " << c.reserved << " start " << c.start;
  }
}

TEST_F(DiskMonitorTest, AnExactRootWinsOverOneThatDiffersInCase) {
  source_.disks = {Disk("/media/Video", 5000), Disk("/media/video", 5000)};
  DiskMonitor monitor(source_, loop_);
  EXPECT_EQ(monitor.IndexOfRoot("/media/video"), 1);
  EXPECT_EQ(monitor.IndexOfRoot("/media/VIDEO"), 0);
  EXPECT_EQ(monitor.ChooseDisk({"/media/video"}, 0, 0), 1);
}

TEST_F(DiskMonitorTest, ADiskThatWentAwayIsNotChosen) {
  DiskMonitor monitor(source_, loop_);
  source_.disks.erase(source_.disks.begin() + 2);  // /media/e unmounted
  monitor.Refresh();
  EXPECT_FALSE(monitor.available(2));
  EXPECT_EQ(monitor.ChooseDisk({"/media/e", "/"}, 600, 1), 0);
}

TEST_F(DiskMonitorTest, TickPostsTheWatchedDiskWhileItIsBelowTheThreshold) {
  DiskMonitor monitor(source_, loop_);
  monitor.SetTarget(window_);
  monitor.Start();  // nothing watched: no timer
  clock_.Advance(5000);
  EXPECT_FALSE(monitor.running());
  EXPECT_FALSE(monitor.WatchRoot("/media/x", 600));
  ASSERT_TRUE(monitor.WatchRoot("/media/d/", 600));
  EXPECT_EQ(monitor.watchedIndex(), 1);
  monitor.SetPeriod(2);
  monitor.Start();
  clock_.Advance(4000);
  EXPECT_TRUE(posts_.empty());
  source_.disks[1].freeMB = 599;
  clock_.Advance(2000);
  ASSERT_EQ(posts_.size(), 1u);
  EXPECT_EQ(posts_[0], (std::pair<uintptr_t, intptr_t>{1, 599}));
  EXPECT_EQ(monitor.disks()[1].freeMB, 599u);  // only the watched disk was asked
  clock_.Advance(2000);
  EXPECT_EQ(posts_.size(), 2u);
  monitor.Stop();
  clock_.Advance(10000);
  EXPECT_EQ(posts_.size(), 2u);
}

TEST_F(DiskMonitorTest, ThresholdAndPeriodChangesKeepOrRestart) {
  DiskMonitor monitor(source_, loop_);
  ASSERT_TRUE(monitor.WatchIndex(0, 300));
  EXPECT_FALSE(monitor.WatchIndex(3, 900));
  EXPECT_EQ(monitor.thresholdMB(), 300);
  ASSERT_TRUE(monitor.WatchIndex(2, 0));  // 0 keeps the threshold
  EXPECT_EQ(monitor.thresholdMB(), 300);
  EXPECT_EQ(monitor.watchedRoot(), "/media/e");
  monitor.SetTarget(window_);
  monitor.Start();
  source_.disks[2].freeMB = 10;
  monitor.SetPeriod(10);  // restarts: the first tick is 10 s away
  clock_.Advance(9000);
  EXPECT_TRUE(posts_.empty());
  clock_.Advance(1000);
  EXPECT_EQ(posts_.size(), 1u);
}

TEST_F(DiskMonitorTest, SetUpWatchesTheDiskOfTheLongestMountPointPrefix) {
  DiskMonitor monitor(source_, loop_);
  monitor.SetUp(window_, "/media/e/video", 600);
  EXPECT_EQ(monitor.watchedIndex(), 2);
  EXPECT_EQ(monitor.periodSeconds(), 2);
  EXPECT_EQ(monitor.thresholdMB(), 600);
  EXPECT_TRUE(monitor.running());

  // A record folder on no listed disk: nothing is watched.
  DiskMonitor none(source_, loop_);
  none.SetUp(window_, "relative/video", 600);
  EXPECT_EQ(none.watchedIndex(), -1);
  EXPECT_FALSE(none.running());
}

}  // namespace
}  // namespace brisk
