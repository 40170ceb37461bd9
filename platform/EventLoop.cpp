/*
 * Keeps targets, a timer map keyed by (target, id) and a message deque behind one mutex. Post and
 * SetTimer change them under the lock and then wake the loop. ProcessPending first turns due
 * timers into kWmTimer messages, then drains the deque, releasing the lock around each handler
 * call. Run repeats ProcessPending and sleeps on the condition variable until the next deadline or
 * a wake. With a manual clock, OnClockAdvanced drives ProcessPending instead.
 */
#include "platform/EventLoop.h"

#include <algorithm>
#include <chrono>

namespace brisk {

EventLoop::EventLoop(Clock& clock) : clock_(clock) {
  // Registering lets a manual clock ask NextDeadlineMs and call OnClockAdvanced after each step;
  // the destructor unregisters.
  clock_.AddListener(this);
}

EventLoop::~EventLoop() {
  clock_.RemoveListener(this);
}

TargetId EventLoop::AddTarget(MessageHandler handler) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and count up, so 0 never names a target.
  TargetId id = nextTarget_++;
  targets_.emplace(id, std::move(handler));
  return id;
}

void EventLoop::RemoveTarget(TargetId target) {
  std::lock_guard lock(mutex_);
  targets_.erase(target);
  std::erase_if(timers_, [target](const auto& entry) { return entry.first.first == target; });
  std::erase_if(queue_, [target](const Message& m) { return m.target == target; });
}

bool EventLoop::HasTarget(TargetId target) const {
  std::lock_guard lock(mutex_);
  return targets_.contains(target);
}

bool EventLoop::Post(TargetId target, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  std::unique_lock lock(mutex_);
  if (!targets_.contains(target)) {
    return false;
  }
  queue_.push_back(Message{target, message, wparam, lparam});
  Wake(lock);
  return true;
}

bool EventLoop::SetTimer(TargetId target, uint32_t id, uint32_t periodMs) {
  std::unique_lock lock(mutex_);
  if (!targets_.contains(target)) {
    return false;
  }
  // Example: a period of 3 ms becomes 10, and the first expiry comes 10 ms after now, not at once.
  const uint32_t period = std::max(periodMs, kMinimumPeriodMs);
  timers_[{target, id}] = Timer{period, clock_.MonotonicMs() + period, false};
  // A restarted timer must not deliver an expiry of its earlier run.
  std::erase_if(queue_, [&](const Message& m) {
    return m.target == target && m.message == kWmTimer && m.wparam == id;
  });
  Wake(lock);
  return true;
}

bool EventLoop::KillTimer(TargetId target, uint32_t id) {
  std::lock_guard lock(mutex_);
  if (timers_.erase({target, id}) == 0) {
    return false;
  }
  std::erase_if(queue_, [&](const Message& m) {
    return m.target == target && m.message == kWmTimer && m.wparam == id;
  });
  return true;
}

bool EventLoop::HasTimer(TargetId target, uint32_t id) const {
  std::lock_guard lock(mutex_);
  return timers_.contains({target, id});
}

uint64_t EventLoop::NextDeadlineMs() const {
  std::lock_guard lock(mutex_);
  uint64_t next = UINT64_MAX;
  for (const auto& [key, timer] : timers_) {
    next = std::min(next, timer.deadlineMs);
  }
  return next;
}

void EventLoop::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

void EventLoop::Wake(std::unique_lock<std::mutex>& lock) {
  // The callback is copied and run only after unlocking, so a wakeup that calls back into the loop
  // cannot deadlock on mutex_.
  std::function<void()> wakeup = wakeup_;
  lock.unlock();
  wakeCondition_.notify_all();
  if (wakeup) {
    wakeup();
  }
}

void EventLoop::QueueDueTimers(uint64_t nowMs) {
  // Due timers go into the queue in deadline order.
  std::vector<std::pair<uint64_t, TimerKey>> due;
  for (auto& [key, timer] : timers_) {
    if (timer.deadlineMs <= nowMs) {
      due.emplace_back(timer.deadlineMs, key);
    }
  }
  // Pairs sort by deadline and then by key, so expiries with equal deadlines queue in
  // target-then-id order.
  std::sort(due.begin(), due.end());
  for (const auto& [deadline, key] : due) {
    Timer& timer = timers_[key];
    // Keep the beat of a timer that is on time; one that fell behind (a busy
    // loop) restarts its period from now instead of firing a burst.
    timer.deadlineMs += timer.periodMs;
    // Example: period 100, deadline 1000 and now 1250 give 1100, which is still past, so the next
    // deadline becomes 1350.
    if (timer.deadlineMs <= nowMs) {
      timer.deadlineMs = nowMs + timer.periodMs;
    }
    if (!timer.queued) {
      timer.queued = true;
      queue_.push_back(Message{key.first, kWmTimer, key.second, 0});
    }
  }
}

size_t EventLoop::ProcessPending() {
  size_t delivered = 0;
  std::unique_lock lock(mutex_);
  QueueDueTimers(clock_.MonotonicMs());
  while (!queue_.empty()) {
    Message message = queue_.front();
    queue_.pop_front();
    auto target = targets_.find(message.target);
    if (target == targets_.end()) {
      continue;
    }
    if (message.message == kWmTimer) {
      // An expiry of a timer that was killed meanwhile is skipped. Clearing queued lets the next
      // due expiry enter the queue.
      auto timer = timers_.find({message.target, static_cast<uint32_t>(message.wparam)});
      if (timer == timers_.end()) {
        continue;
      }
      timer->second.queued = false;
    }
    MessageHandler handler = target->second;  // the handler may remove its target
    // Unlocking lets the handler call Post, SetTimer or RemoveTarget without deadlock; the queue
    // is checked again after relocking.
    lock.unlock();
    handler(message);
    ++delivered;
    lock.lock();
  }
  return delivered;
}

void EventLoop::OnClockAdvanced() {
  ProcessPending();
}

void EventLoop::Run() {
  for (;;) {
    ProcessPending();
    std::unique_lock lock(mutex_);
    if (quit_) {
      quit_ = false;  // the loop can be run again
      return;
    }
    if (!queue_.empty()) {
      continue;
    }
    uint64_t next = UINT64_MAX;
    for (const auto& [key, timer] : timers_) {
      next = std::min(next, timer.deadlineMs);
    }
    auto ready = [this] { return quit_ || !queue_.empty(); };
    // With no timers, or with a manual clock whose time moves only by explicit calls, the loop
    // sleeps until a post or Quit.
    if (next == UINT64_MAX || clock_.IsManual()) {
      wakeCondition_.wait(lock, ready);
    } else {
      const uint64_t now = clock_.MonotonicMs();
      // If the deadline has already passed, the loop does not wait and goes round to
      // ProcessPending, which queues the expiry.
      if (next > now) {
        // The wait is cut short by SetTimer and Post, which also notify.
        wakeCondition_.wait_for(lock, std::chrono::milliseconds(next - now));
      }
    }
  }
}

void EventLoop::Quit() {
  std::unique_lock lock(mutex_);
  quit_ = true;
  Wake(lock);
}

}  // namespace brisk
