#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/Clock.h"

namespace brisk {

// Message numbers shared with the window-message conventions of the program.
inline constexpr uint32_t kWmTimer = 0x0113;  // wparam = timer id
inline constexpr uint32_t kWmUser = 0x0400;

// Identifies a message target ("window") on an event loop; 0 is never valid.
using TargetId = uint32_t;

struct Message {
  TargetId target = 0;
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

using MessageHandler = std::function<void(const Message&)>;

// One thread's message queue and timers, standing in for window messages and
// window timers. Post works from any thread; everything is delivered on the
// loop's thread, in the order it was queued. A timer is delivered as kWmTimer
// with its id in wparam and repeats until killed; setting an id again
// restarts it. Like window timers, at most one expiry of a timer waits in the
// queue at a time, and killing a timer also drops its waiting expiry.
class EventLoop final : private ClockListener {
 public:
  // Periods below this are raised to it, as window timers do.
  static constexpr uint32_t kMinimumPeriodMs = 10;

  explicit EventLoop(Clock& clock = SystemClock());
  ~EventLoop() override;
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  Clock& clock() const { return clock_; }

  TargetId AddTarget(MessageHandler handler);
  // Drops the target's timers and waiting messages; later posts to it fail.
  void RemoveTarget(TargetId target);
  bool HasTarget(TargetId target) const;

  // From any thread. False when the target does not exist.
  bool Post(TargetId target, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

  bool SetTimer(TargetId target, uint32_t id, uint32_t periodMs);
  bool KillTimer(TargetId target, uint32_t id);
  bool HasTimer(TargetId target, uint32_t id) const;

  // Queues expiries that are due now and delivers everything queued, including
  // what handlers post meanwhile. Returns the number of messages delivered.
  size_t ProcessPending();
  // Delivers messages and timers until Quit. With a manual clock it waits only
  // for posts; timers then fire as the test advances the clock.
  void Run();
  // From any thread: makes Run return once the messages queued so far are
  // delivered. A Quit before Run makes the next Run return at once.
  void Quit();

  // Earliest timer deadline in monotonic ms, or UINT64_MAX (for a host loop,
  // such as the GUI toolkit's, that pumps this one).
  uint64_t NextDeadlineMs() const override;
  // Called from any thread whenever something is queued, so a host loop can
  // schedule a ProcessPending on its own thread.
  void SetWakeup(std::function<void()> wakeup);

 private:
  struct Timer {
    uint32_t periodMs = 0;
    uint64_t deadlineMs = 0;
    bool queued = false;  // an expiry waits in the queue
  };
  using TimerKey = std::pair<TargetId, uint32_t>;

  void OnClockAdvanced() override;
  void QueueDueTimers(uint64_t nowMs);  // mutex_ held
  void Wake(std::unique_lock<std::mutex>& lock);

  Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable wakeCondition_;
  std::function<void()> wakeup_;
  std::unordered_map<TargetId, MessageHandler> targets_;
  std::map<TimerKey, Timer> timers_;
  std::deque<Message> queue_;
  TargetId nextTarget_ = 1;
  bool quit_ = false;
};

}  // namespace brisk
