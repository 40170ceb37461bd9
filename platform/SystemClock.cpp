/*
 * Supplies the process's Clock from the standard library: steady_clock gives monotonic
 * milliseconds, system_clock gives wall seconds since the epoch, and SleepMs blocks the calling
 * thread.
 */
#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace brisk {
namespace {

class RealClock final : public Clock {
 public:
  uint64_t MonotonicMs() const override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  int64_t WallSeconds() const override {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

Clock& SystemClock() {
  // A function-local static, so it is built at the first call and every caller shares this one
  // instance.
  static RealClock clock;
  return clock;
}

}  // namespace brisk
