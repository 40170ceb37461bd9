#pragma once

#include <cstdint>

namespace brisk {

// Something that keeps deadlines on a clock (an event loop with timers).
// A manual clock asks its listeners for their next deadline so it can step
// time from one deadline to the next, and tells them when time has moved.
class ClockListener {
 public:
  virtual ~ClockListener() = default;
  // Earliest pending deadline in monotonic milliseconds, or UINT64_MAX.
  virtual uint64_t NextDeadlineMs() const = 0;
  // Called on the thread that moved the clock, after each step.
  virtual void OnClockAdvanced() = 0;
};

// The time source of the whole program: a monotonic millisecond count (the
// original multimedia tick is its low 32 bits and wraps) and wall time.
// Production code takes a Clock& so tests can drive time by hand.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual uint64_t MonotonicMs() const = 0;
  // Unsigned 32-bit millisecond tick that wraps after about 49.7 days.
  uint32_t TickMs() const { return static_cast<uint32_t>(MonotonicMs()); }
  // Seconds since 1970-01-01 UTC.
  virtual int64_t WallSeconds() const = 0;
  // Blocks the calling thread for ms (a manual clock moves its time instead).
  virtual void SleepMs(uint32_t ms) = 0;

  // Only a manual clock needs to know who keeps deadlines on it.
  virtual void AddListener(ClockListener*) {}
  virtual void RemoveListener(ClockListener*) {}
  // True when time only moves by explicit calls (no waiting on real time).
  virtual bool IsManual() const { return false; }
};

// The process-wide real clock.
Clock& SystemClock();

}  // namespace brisk
