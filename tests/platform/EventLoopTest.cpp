/*
 * Tests that EventLoop delivers posted messages and timer expiries to targets registered with
 * AddTarget through one queue, in order. Most cases drive time with a ManualClock. The expected
 * logs show that Advance also delivers whatever comes due, while SleepMs only moves time and
 * leaves delivery to ProcessPending. Recorder is the common target: it logs each message with the
 * clock reading at delivery, so one log entry pins down both order and time. Two cases use the
 * real clock with Run and Quit, and one of them posts from four threads.
 */
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ManualClock.h"

namespace brisk {
namespace {

// Records what a target receives as "msg:wparam@time" (timers as "T<id>").
class Recorder {
 public:
  // The handler captures this, so a Recorder must stay at its address while it is registered, and
  // a copy would still log into the original.
  Recorder(EventLoop& loop) : loop_(loop) {
    id_ = loop.AddTarget([this](const Message& m) { Record(m); });
  }
  TargetId id() const { return id_; }
  std::vector<std::string> log;

 private:
  void Record(const Message& m) {
    // The clock is read at delivery, not at posting. That is why posts delivered by ProcessPending
    // show @0 and timers show their due time.
    std::string at = "@" + std::to_string(loop_.clock().MonotonicMs());
    // For timer messages, wparam is the timer id given to SetTimer, so SetTimer(id, 1, ...) logs
    // as "T1@...".
    if (m.message == kWmTimer) {
      log.push_back("T" + std::to_string(m.wparam) + at);
    } else {
      // Other messages log as the message number, then wparam; for example, Post(id, 1, 10)
      // delivered at time 0 gives "1:10@0".
      log.push_back(std::to_string(m.message) + ":" + std::to_string(m.wparam) + at);
    }
  }
  // The loop must outlive this Recorder, since every record reads the loop's clock.
  EventLoop& loop_;
  TargetId id_ = 0;
};

using Log = std::vector<std::string>;

TEST(EventLoopTest, PostsAreDeliveredInOrderOnProcess) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder a(loop), b(loop);
  // Post returns true for a registered target; the message then waits in the queue until the loop
  // processes it.
  EXPECT_TRUE(loop.Post(a.id(), 1, 10));
  EXPECT_TRUE(loop.Post(b.id(), 2, 20));
  EXPECT_TRUE(loop.Post(a.id(), 3, 30));
  EXPECT_TRUE(a.log.empty());  // nothing runs before the loop does
  // ProcessPending returns how many messages it delivered: all three posts, in posting order
  // across both targets.
  EXPECT_EQ(loop.ProcessPending(), 3u);
  EXPECT_EQ(a.log, (Log{"1:10@0", "3:30@0"}));
  EXPECT_EQ(b.log, (Log{"2:20@0"}));
}

TEST(EventLoopTest, ManualClockFiresTimersInTimeOrderAndTheyRepeat) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder r(loop);
  loop.SetTimer(r.id(), 1, 1000);
  loop.SetTimer(r.id(), 2, 600);
  // One 2500 ms step still fires each expiry at its own time. Timer 2 is due at 600, 1200, 1800
  // and 2400, and timer 1 at 1000 and 2000; merged by time, these give the six entries below.
  clock.Advance(2500);
  EXPECT_EQ(r.log, (Log{"T2@600", "T1@1000", "T2@1200", "T2@1800", "T1@2000", "T2@2400"}));
  EXPECT_EQ(clock.MonotonicMs(), 2500u);
}

TEST(EventLoopTest, SettingATimerAgainRestartsItsPeriod) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder r(loop);
  loop.SetTimer(r.id(), 36, 3000);
  clock.Advance(2000);
  loop.SetTimer(r.id(), 36, 3000);  // a second digit restarts the entry timer
  // Re-arming at 2000 moved the expiry from 3000 to 5000, so reaching 4999 delivers nothing and
  // the last 1 ms fires it.
  clock.Advance(2999);
  EXPECT_TRUE(r.log.empty());
  clock.Advance(1);
  EXPECT_EQ(r.log, (Log{"T36@5000"}));
}

TEST(EventLoopTest, KillTimerStopsItAndDropsAWaitingExpiry) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder r(loop);
  // The killer kills r's timer 5 on any message. It is posted before the timer comes due, so it is
  // queued ahead of the expiry.
  TargetId killer = loop.AddTarget([&](const Message&) { loop.KillTimer(r.id(), 5); });
  loop.SetTimer(r.id(), 5, 200);
  loop.Post(killer, 1);
  clock.SleepMs(200);  // due, but the kill is delivered first
  // The kill is delivered first and must also drop the expiry already waiting for r, not only
  // future ones.
  loop.ProcessPending();
  EXPECT_TRUE(r.log.empty());
  EXPECT_FALSE(loop.HasTimer(r.id(), 5));
  // KillTimer returns false for a timer that no longer exists.
  EXPECT_FALSE(loop.KillTimer(r.id(), 5));
  clock.Advance(1000);
  EXPECT_TRUE(r.log.empty());
}

TEST(EventLoopTest, TimerExpiriesAndPostsShareOneQueue) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder r(loop);
  // A handler that posts during a timer tick: the post comes after the tick.
  TargetId poster = loop.AddTarget([&](const Message& m) {
    // Only the tick posts, so the post enters the queue after r's own tick, which was already
    // queued at 100; "1029" is the numeric value of kWmUser + 5.
    if (m.message == kWmTimer) {
      loop.Post(r.id(), kWmUser + 5, 1);
    }
  });
  // The poster's timer is set first, so at 100 its tick is handled first while r's tick already
  // waits behind it.
  loop.SetTimer(poster, 1, 100);
  loop.SetTimer(r.id(), 1, 100);
  clock.Advance(100);
  EXPECT_EQ(r.log, (Log{"T1@100", "1029:1@100"}));
}

TEST(EventLoopTest, RemovedTargetGetsNothingAndRefusesPosts) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder r(loop);
  loop.Post(r.id(), 1);
  loop.SetTimer(r.id(), 1, 100);
  // Removing the target also discards its queued post and its timer, as the empty log and
  // NextDeadlineMs below show.
  loop.RemoveTarget(r.id());
  EXPECT_FALSE(loop.Post(r.id(), 2));
  EXPECT_FALSE(loop.SetTimer(r.id(), 1, 100));
  clock.Advance(1000);
  EXPECT_TRUE(r.log.empty());
  // UINT64_MAX from NextDeadlineMs means no timer is left to wait for.
  EXPECT_EQ(loop.NextDeadlineMs(), UINT64_MAX);
}

TEST(EventLoopTest, ShortPeriodsAreRaisedToTheMinimum) {
  ManualClock clock;
  EventLoop loop(clock);
  Recorder r(loop);
  // A period of 0 is raised to the minimum; expiries at 10 and 20 within 25 ms show that the
  // minimum is 10 ms.
  loop.SetTimer(r.id(), 1, 0);
  clock.Advance(25);
  EXPECT_EQ(r.log, (Log{"T1@10", "T1@20"}));
}

TEST(EventLoopTest, PostsFromOtherThreadsArriveInEachThreadsOrder) {
  EventLoop loop;  // real clock: Run waits for the posts
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<uintptr_t>> seen(kThreads);
  std::thread::id handlerThread;
  int received = 0;
  TargetId target = loop.AddTarget([&](const Message& m) {
    handlerThread = std::this_thread::get_id();
    // lparam carries the posting thread's index, so each thread's values are collected separately
    // and checked for order; order between threads is not checked.
    seen[static_cast<size_t>(m.lparam)].push_back(m.wparam);
    // Quit after the last of the 4 × 500 = 2000 posts, so Run returns only once all of them have
    // arrived.
    if (++received == kThreads * kEach) {
      loop.Quit();
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        loop.Post(target, kWmUser, static_cast<uintptr_t>(i), t);
      }
    });
  }
  // Run blocks this thread while the others post; the check below requires handlers to run here,
  // not on the posting threads.
  loop.Run();
  for (std::thread& t : threads) {
    t.join();
  }
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  for (const auto& values : seen) {
    ASSERT_EQ(values.size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(values[static_cast<size_t>(i)], static_cast<uintptr_t>(i));
    }
  }
}

TEST(EventLoopTest, RunOnRealClockDeliversTimersUntilQuit) {
  EventLoop loop;
  int ticks = 0;
  TargetId target = 0;
  // target is captured by reference and assigned before SetTimer, so the handler kills the right
  // timer.
  target = loop.AddTarget([&](const Message& m) {
    if (m.message == kWmTimer && ++ticks == 3) {
      loop.KillTimer(target, 1);
      loop.Quit();
    }
  });
  loop.SetTimer(target, 1, 10);
  loop.Run();
  EXPECT_EQ(ticks, 3);
}

TEST(EventLoopTest, WakeupIsCalledForPostsFromAnyThread) {
  ManualClock clock;
  EventLoop loop(clock);
  std::atomic<int> wakes{0};
  // The counter is atomic because the wakeup is triggered by a post made on another thread.
  loop.SetWakeup([&] { ++wakes; });
  Recorder r(loop);
  // Joining before the check ensures both the post and its wakeup have completed.
  std::thread([&] { loop.Post(r.id(), 7); }).join();
  EXPECT_EQ(wakes.load(), 1);
  loop.ProcessPending();
  EXPECT_EQ(r.log, (Log{"7:0@0"}));
}

TEST(ManualClockTest, TickWrapsAtThirtyTwoBitsAndWallTimeFollows) {
  // The 32-bit tick starts 256 ms below its wrap, with wall time at 1000 s.
  ManualClock clock(0xFFFFFF00u, 1000);
  EXPECT_EQ(clock.TickMs(), 0xFFFFFF00u);
  // 0x200 ms later the tick wraps to 0x100, while MonotonicMs keeps counting past 2^32: 0xFFFFFF00
  // + 0x200 = 0x100000100.
  clock.Advance(0x200);
  EXPECT_EQ(clock.TickMs(), 0x100u);
  EXPECT_EQ(clock.MonotonicMs(), 0x100000100u);
  EXPECT_EQ(clock.WallSeconds(), 1000);  // 512 ms later
  // 512 + 500 = 1012 ms since the start crosses one whole second, so wall time becomes 1001.
  clock.Advance(500);
  EXPECT_EQ(clock.WallSeconds(), 1001);
  // SetWallSeconds sets wall time directly, independent of how far the clock has advanced.
  clock.SetWallSeconds(5);
  EXPECT_EQ(clock.WallSeconds(), 5);
}

}  // namespace
}  // namespace brisk
