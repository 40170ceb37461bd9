#include "platform/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace brisk {
namespace {

using namespace std::chrono_literals;

TEST(ManualResetEventTest, StaysSetUntilResetAndWaitAnyNamesTheFirst) {
  ManualResetEvent a, b(true);
  EXPECT_FALSE(a.Wait(0));
  EXPECT_TRUE(b.Wait(0));
  EXPECT_TRUE(b.Wait(0));  // still set
  EXPECT_EQ(ManualResetEvent::WaitAny({&a, &b}, 0), 1);
  b.Reset();
  EXPECT_EQ(ManualResetEvent::WaitAny({&a, &b}, 0), -1);
}

// A Set releases the threads already waiting even when the event is reset
// at once, before they run (a stop that is set and cleared in one step).
TEST(ManualResetEventTest, SetThenResetStillReleasesWaiters) {
  for (int round = 0; round < 50; ++round) {
    ManualResetEvent stop, data;
    auto waiter = std::async(std::launch::async, [&] {
      return ManualResetEvent::WaitAny({&stop, &data}, 10000);
    });
    while (!stop.HasWaiters()) {
      std::this_thread::yield();  // until the wait has begun
    }
    stop.Set();
    stop.Reset();
    ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready) << round;
  }
}

}  // namespace
}  // namespace brisk
