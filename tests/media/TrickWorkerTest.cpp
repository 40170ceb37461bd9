// The trick worker's thread against a target that only records: it jumps
// until the end it moves to, tells it once, and takes new orders at once.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "media/TrickWorker.h"

namespace brisk {
namespace {

constexpr int64_t kSecond = 10'000'000;

class RecordingTarget : public TrickTarget {
 public:
  bool TrickPositions(int64_t* position, int64_t* duration) override {
    std::lock_guard lock(mutex_);
    *position = position_;
    *duration = duration_;
    return true;
  }
  void TrickSeek(int64_t position) override {
    std::lock_guard lock(mutex_);
    position_ = position;
    seeks_.push_back(position);
    changed_.notify_all();
  }
  void TrickEnd() override {
    std::lock_guard lock(mutex_);
    ++ends_;
    changed_.notify_all();
  }
  // Waits (bounded) until the end was told count times.
  bool WaitForEnds(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ends_ >= count; });
  }
  bool WaitForSeeks(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return seeks_.size() >= count; });
  }
  void Place(int64_t position) {
    std::lock_guard lock(mutex_);
    position_ = position;
  }
  std::vector<int64_t> seeks() {
    std::lock_guard lock(mutex_);
    return seeks_;
  }
  int ends() {
    std::lock_guard lock(mutex_);
    return ends_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t position_ = 0;
  int64_t duration_ = 10 * kSecond;
  std::vector<int64_t> seeks_;
  int ends_ = 0;
};

TEST(TrickWorkerTest, JumpsToTheStartThenTellsTheEndOnce) {
  RecordingTarget target;
  target.Place(kSecond / 4);
  {
    TrickWorker worker(target);
    worker.Set(1, true);
    ASSERT_TRUE(target.WaitForEnds(1));
    // 0.25 s back by 0.1 s steps: 0.15, 0.05, then clamped to 0.
    EXPECT_EQ(target.seeks(), (std::vector<int64_t>{1'500'000, 500'000, 0}));
    // New orders: forward again at once, from 0.
    worker.Set(8, false);
    ASSERT_TRUE(target.WaitForSeeks(4));
    EXPECT_EQ(target.seeks()[3], 8'000'000);
    EXPECT_EQ(worker.rate(), 8);
    EXPECT_FALSE(worker.backward());
  }
  // Destroyed: the thread is gone and nothing moves any more.
  const size_t seeks = target.seeks().size();
  EXPECT_EQ(target.ends(), 1);
  EXPECT_EQ(target.seeks().size(), seeks);
}

TEST(TrickWorkerTest, DestroyedWithoutOrdersStartsNoThread) {
  RecordingTarget target;
  { TrickWorker worker(target); }
  EXPECT_TRUE(target.seeks().empty());
}

}  // namespace
}  // namespace brisk
