#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace brisk {

// A clock for tests: time stands still until Advance moves it. Advance steps
// through every deadline its listeners hold, in time order, so a timer of
// 1000 ms fires three times, each at its own instant, when the clock is
// advanced by 3000 ms.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint64_t startMs = 0, int64_t wallSeconds = 1'100'000'000);

  uint64_t MonotonicMs() const override { return nowMs_.load(); }
  int64_t WallSeconds() const override;
  // Moves time forward without firing anything; due timers fire at the next
  // Advance or when their loop next processes its queue.
  void SleepMs(uint32_t ms) override;
  void AddListener(ClockListener* listener) override;
  void RemoveListener(ClockListener* listener) override;
  bool IsManual() const override { return true; }

  // Moves time forward by ms, firing due deadlines in order on this thread.
  void Advance(uint64_t ms);
  // Sets the wall time (seconds since 1970) without touching the tick.
  void SetWallSeconds(int64_t seconds);
  // Total time passed to SleepMs, for tests of waiting code.
  uint64_t SleptMs() const { return sleptMs_.load(); }

 private:
  std::vector<ClockListener*> Listeners() const;
  void MoveTo(uint64_t ms);

  std::atomic<uint64_t> nowMs_;
  std::atomic<int64_t> wallOffsetMs_;  // wall ms = wallOffsetMs_ + nowMs_
  std::atomic<uint64_t> sleptMs_{0};
  mutable std::mutex mutex_;
  std::vector<ClockListener*> listeners_;
};

}  // namespace brisk
