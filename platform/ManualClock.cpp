/*
 * A hand-driven clock for tests: a monotonic millisecond counter plus a wall clock kept as an
 * offset from it, so moving the counter moves both. Advance steps through the earliest listener
 * deadlines up to the target and notifies every listener at each stop.
 */
#include "platform/ManualClock.h"

#include <algorithm>

namespace brisk {

ManualClock::ManualClock(uint64_t startMs, int64_t wallSeconds)
    : nowMs_(startMs), wallOffsetMs_(wallSeconds * 1000 - static_cast<int64_t>(startMs)) {}

int64_t ManualClock::WallSeconds() const {
  int64_t wallMs = wallOffsetMs_.load() + static_cast<int64_t>(nowMs_.load());
  // Floor division for negative times, so -1500 ms gives -2 seconds, not -1.
  return wallMs >= 0 ? wallMs / 1000 : -((-wallMs + 999) / 1000);
}

void ManualClock::SetWallSeconds(int64_t seconds) {
  wallOffsetMs_ = seconds * 1000 - static_cast<int64_t>(nowMs_.load());
}

void ManualClock::SleepMs(uint32_t ms) {
  sleptMs_ += ms;
  nowMs_ += ms;
}

void ManualClock::AddListener(ClockListener* listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(listener);
}

void ManualClock::RemoveListener(ClockListener* listener) {
  std::lock_guard lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

std::vector<ClockListener*> ManualClock::Listeners() const {
  std::lock_guard lock(mutex_);
  return listeners_;
}

void ManualClock::MoveTo(uint64_t ms) {
  // Time never goes back, but listeners are notified even when ms is not ahead.
  if (ms > nowMs_.load()) {
    nowMs_ = ms;
  }
  // Listeners() returns a copy taken under the lock, so a callback may add or remove listeners.
  for (ClockListener* listener : Listeners()) {
    listener->OnClockAdvanced();
  }
}

void ManualClock::Advance(uint64_t ms) {
  const uint64_t target = nowMs_.load() + ms;
  for (;;) {
    uint64_t next = UINT64_MAX;
    for (const ClockListener* listener : Listeners()) {
      next = std::min(next, listener->NextDeadlineMs());
    }
    // The loop ends only when, after being notified, every listener reports its next deadline
    // beyond target.
    if (next > target) {
      break;
    }
    // A deadline already in the past still fires, at the current time.
    MoveTo(std::max(next, nowMs_.load()));
  }
  MoveTo(target);
}

}  // namespace brisk
