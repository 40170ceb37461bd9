#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace brisk {

// The seeking side that trick play moves (the player). Called on the
// worker's thread; the player takes its lock inside.
class TrickTarget {
 public:
  virtual ~TrickTarget() = default;
  // Current position and duration, 100-ns units; false without a graph.
  virtual bool TrickPositions(int64_t* position, int64_t* duration) = 0;
  virtual void TrickSeek(int64_t position) = 0;
  // The position stands at the end it was moving to.
  virtual void TrickEnd() = 0;
};

// One jump of trick play: rate x 0.1 s forward or backward, kept within
// 0 .. duration. atEnd when the position already stands at the end the
// jump goes to (0 backward, the duration forward): nothing moves then.
struct TrickMove {
  bool atEnd = false;
  int64_t position = 0;
};
TrickMove NextTrickPosition(int64_t position, int64_t duration, double rate, bool backward);

// Trick play without graph rates: with the graph paused, a thread of its
// own moves the position one jump every 100 ms until the end it moves to,
// where it tells the target once and waits for new orders.
class TrickWorker {
 public:
  static constexpr uint32_t kCycleMs = 100;
  static constexpr int64_t kUnitsPerRate = 1'000'000;  // 0.1 s at rate 1

  explicit TrickWorker(TrickTarget& target);
  // Stops the thread and waits for it.
  ~TrickWorker();
  TrickWorker(const TrickWorker&) = delete;
  TrickWorker& operator=(const TrickWorker&) = delete;

  // Takes the new rate and direction and jumps at once; the thread starts
  // on the first call.
  void Set(double rate, bool backward);
  double rate() const;
  bool backward() const;

 private:
  void Loop();

  TrickTarget& target_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  double rate_ = 1.0;
  bool backward_ = false;
  bool step_ = false;  // a jump is due
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace brisk
