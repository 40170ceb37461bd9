#include "platform/ManualResetEvent.h"

#include <algorithm>
#include <chrono>

namespace brisk {

void ManualResetEvent::Set() {
  // Usually one waiter at most: keep them on the stack, not the heap.
  constexpr size_t kInline = 4;
  std::shared_ptr<Waiter> inlineWaiters[kInline];
  std::vector<std::shared_ptr<Waiter>> more;
  size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    set_ = true;
    ++generation_;
    count = waiters_.size();
    if (count <= kInline) {
      std::copy(waiters_.begin(), waiters_.end(), inlineWaiters);
    } else {
      more = waiters_;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    Waiter& w = count <= kInline ? *inlineWaiters[i] : *more[i];
    // Taking the waiter's mutex orders this wake after its check.
    std::lock_guard lock(w.mutex);
    w.wake.notify_all();
  }
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool ManualResetEvent::HasWaiters() const {
  std::lock_guard lock(mutex_);
  return !waiters_.empty();
}

uint64_t ManualResetEvent::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

bool ManualResetEvent::Wait(uint32_t timeoutMs) {
  return WaitAny({this}, timeoutMs) == 0;
}

uint64_t ManualResetEvent::AddWaiter(const std::shared_ptr<Waiter>& waiter) {
  std::lock_guard lock(mutex_);
  waiters_.push_back(waiter);
  return generation_;
}

void ManualResetEvent::RemoveWaiter(const std::shared_ptr<Waiter>& waiter) {
  std::lock_guard lock(mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

int ManualResetEvent::WaitAny(std::initializer_list<ManualResetEvent*> events, uint32_t timeoutMs) {
  auto waiter = std::make_shared<Waiter>();
  std::vector<uint64_t> seen;
  for (ManualResetEvent* e : events) {
    // The generation is read in the same hold that adds the waiter: a Set
    // and Reset in between would otherwise go unseen.
    seen.push_back(e->AddWaiter(waiter));
  }
  // Set now, or set (and perhaps reset) since the wait began.
  auto firstSet = [&] {
    int i = 0;
    for (ManualResetEvent* e : events) {
      if (e->IsSet() || e->generation() != seen[static_cast<size_t>(i)]) {
        return i;
      }
      ++i;
    }
    return -1;
  };
  int found = -1;
  {
    std::unique_lock lock(waiter->mutex);
    waiter->wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return (found = firstSet()) >= 0; });
  }
  for (ManualResetEvent* e : events) {
    e->RemoveWaiter(waiter);
  }
  return found;
}

}  // namespace brisk
