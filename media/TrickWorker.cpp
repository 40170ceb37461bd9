/*
 * Trick play runs on one thread that wakes on Set or when a 100 ms cycle ends. Each time it reads
 * the target's position, computes one jump with NextTrickPosition and seeks, and it idles once an
 * end is reached. Orders are shared under mutex_.
 */
#include "media/TrickWorker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brisk {

TrickMove NextTrickPosition(int64_t position, int64_t duration, double rate, bool backward) {
  TrickMove move;
  if ((backward && position <= 0) || (!backward && position >= duration)) {
    move.atEnd = true;
    move.position = position;
    return move;
  }
  // The jump is rate times 1,000,000 units of 100 ns. Rate 2 gives 2,000,000 (0.2 s); from
  // 1,000,000 going backward that reaches -1,000,000, which is clamped to 0.
  const auto jump = static_cast<int64_t>(std::llround(rate * TrickWorker::kUnitsPerRate));
  const int64_t next = backward ? position - jump : position + jump;
  move.position = std::clamp<int64_t>(next, 0, std::max<int64_t>(duration, 0));
  return move;
}

TrickWorker::TrickWorker(TrickTarget& target) : target_(target) {}

TrickWorker::~TrickWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void TrickWorker::Set(double rate, bool backward) {
  {
    std::lock_guard lock(mutex_);
    rate_ = rate;
    backward_ = backward;
    step_ = true;
    if (!thread_.joinable()) {
      // Starting the thread under the lock keeps two first calls from both starting one.
      thread_ = std::thread([this] { Loop(); });
    }
  }
  wake_.notify_all();
}

double TrickWorker::rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

bool TrickWorker::backward() const {
  std::lock_guard lock(mutex_);
  return backward_;
}

void TrickWorker::Loop() {
  using Steady = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || step_; });
    if (stop_) {
      return;
    }
    step_ = false;
    const double rate = rate_;
    const bool backward = backward_;
    // Cycles start 100 ms apart, whatever the seek itself costs, so the
    // picture moves at rate x real time.
    const auto cycleEnd = Steady::now() + std::chrono::milliseconds(kCycleMs);
    // The target is called unlocked, so Set and the getters never wait on a seek.
    lock.unlock();
    int64_t position = 0;
    int64_t duration = 0;
    bool moved = false;
    if (target_.TrickPositions(&position, &duration)) {
      const TrickMove move = NextTrickPosition(position, duration, rate, backward);
      if (move.atEnd) {
        target_.TrickEnd();
      } else {
        target_.TrickSeek(move.position);
        moved = true;
      }
    }
    lock.lock();
    if (!moved) {
      continue;  // at an end, or nothing to move: wait for new orders
    }
    // New orders before cycleEnd end the wait early, and the next jump uses them at once.
    if (!wake_.wait_until(lock, cycleEnd, [this] { return stop_ || step_; })) {
      step_ = true;  // no new orders: the next jump follows
    }
  }
}

}  // namespace brisk
