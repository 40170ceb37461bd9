#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace brisk {

// An event that stays set until reset, like the system's manual-reset
// events. WaitAny waits for the first of several events. As with those
// events, a Set releases every thread already waiting, even when the event
// is reset again before the waiters get to run.
class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Counts the Sets, so a waiter sees one that was reset meanwhile.
  uint64_t generation() const;
  // True while some thread waits on the event.
  bool HasWaiters() const;
  // True when the event was set within timeoutMs.
  bool Wait(uint32_t timeoutMs);

  // The index of the first set event among events, waiting up to timeoutMs;
  // -1 on time-out.
  static int WaitAny(std::initializer_list<ManualResetEvent*> events, uint32_t timeoutMs);

 private:
  struct Waiter {
    std::mutex mutex;
    std::condition_variable wake;
  };
  // Returns the generation at the moment the waiter joined.
  uint64_t AddWaiter(const std::shared_ptr<Waiter>& waiter);
  void RemoveWaiter(const std::shared_ptr<Waiter>& waiter);

  mutable std::mutex mutex_;
  bool set_;
  uint64_t generation_ = 0;
  // Shared, so a waiter that times out and leaves stays valid for a Set
  // that is about to wake it.
  std::vector<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace brisk
