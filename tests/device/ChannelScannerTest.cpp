// The channel scanner against a simulated tuner whose stations sit at known
// frequencies; a manual clock makes every wait instant.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "device/ChannelScanner.h"
#include "platform/ManualClock.h"

namespace brisk {
namespace {

// A tuner that receives stations: the frequency error is judged against the
// nearest carrier within 1500 kHz, the picture locks within 200 kHz.
class StationTuner : public ScanHardware {
 public:
  std::vector<double> stations;
  int32_t lowest = 48250;
  int32_t highest = 863250;
  bool tuneFails = false;
  bool lockUnreadable = false;
  bool lockFails = false;  // the decoder never locks

  bool Tune(int32_t kHz) override {
    std::lock_guard lock(mutex_);
    tunes_.push_back(kHz);
    if (tuneFails) {
      return false;
    }
    tuned_ = kHz;
    return true;
  }
  bool ReadAfc(AfcReading* reading) override {
    double d = 0;
    if (!Nearest(1500, &d)) {
      *reading = AfcReading::kFarBelow;  // no carrier
      return true;
    }
    *reading = d >= 187.5   ? AfcReading::kFarAbove
               : d >= 62.5  ? AfcReading::kAbove
               : d > -62.5  ? AfcReading::kCentre
               : d > -187.5 ? AfcReading::kBelow
                            : AfcReading::kFarBelow;
    return true;
  }
  bool ReadVideoLock(bool* locked) override {
    if (lockUnreadable) {
      return false;
    }
    double d = 0;
    *locked = !lockFails && Nearest(200, &d);
    return true;
  }
  void FrequencyRange(int32_t* lo, int32_t* hi) const override {
    *lo = lowest;
    *hi = highest;
  }
  std::vector<int32_t> tunes() {
    std::lock_guard lock(mutex_);
    return tunes_;
  }

 private:
  bool Nearest(double range, double* offset) {
    std::lock_guard lock(mutex_);
    bool any = false;
    for (double s : stations) {
      const double d = tuned_ - s;
      if (std::fabs(d) <= range && (!any || std::fabs(d) < std::fabs(*offset))) {
        *offset = d;
        any = true;
      }
    }
    return any;
  }

  std::mutex mutex_;
  std::vector<int32_t> tunes_;
  double tuned_ = 0;
};

struct Step {
  int32_t kHz;
  bool found;
};

// Runs a scan to its end message (bounded: gives up after 60 s).
class ScanRun {
 public:
  explicit ScanRun(Clock& clock) : loop_(clock) {
    target_ = loop_.AddTarget([this](const Message& m) {
      if (m.message == kScanStepMessage) {
        steps.push_back({static_cast<int32_t>(m.wparam), m.lparam != 0});
      } else if (m.message == kScanEndMessage) {
        ++ends;
        loop_.Quit();
      }
    });
  }
  void Run(ChannelScanner& scanner, bool autoMode) {
    ASSERT_TRUE(scanner.Start(autoMode, &loop_, target_));
    ManualResetEvent done;
    std::thread watchdog([&] {
      if (!done.Wait(60000)) {
        loop_.Quit();
      }
    });
    loop_.Run();
    done.Set();
    watchdog.join();
    scanner.Stop();
    loop_.ProcessPending();
  }
  std::vector<int32_t> Found() const {
    std::vector<int32_t> found;
    for (const Step& s : steps) {
      if (s.found) {
        found.push_back(s.kHz);
      }
    }
    return found;
  }

  std::vector<Step> steps;
  int ends = 0;

 private:
  EventLoop loop_;
  TargetId target_ = 0;
};

TEST(ChannelScannerTest, TableScanSearchesAroundEachFrequencyAndPostsEveryEntry) {
  StationTuner tuner;
  tuner.stations = {49750, 57500, 176600};
  ManualClock clock;
  ChannelScanner scanner(tuner, clock);
  // On the table, off by 250 kHz, nothing there, off by 350 kHz, below the
  // tuner's range, above it.
  ASSERT_TRUE(scanner.SetScanList({49.75f, 57.25f, 65.25f, 176.25f, 40.0f, 870.0f}));
  ScanRun run(clock);
  run.Run(scanner, false);

  ASSERT_EQ(run.ends, 1);
  ASSERT_EQ(run.steps.size(), 6u);
  const int32_t expected[][2] = {{49750, 1},  {57375, 1}, {65250, 0},
                                 {176500, 1}, {40000, 0}, {870000, 0}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(run.steps[i].kHz, expected[i][0]) << i;
    EXPECT_EQ(run.steps[i].found, expected[i][1] != 0) << i;
  }
  // Out-of-range frequencies are never tuned; the empty one is probed ten
  // times inside its open window.
  const std::vector<int32_t> tunes = tuner.tunes();
  for (int32_t kHz : tunes) {
    EXPECT_TRUE(kHz > 41000 && kHz < 869000) << kHz;
  }
  EXPECT_EQ(
      std::count_if(tunes.begin(), tunes.end(), [](int32_t f) { return f > 64000 && f < 66000; }),
      10);
}

TEST(ChannelScannerTest, LockThatDoesNotHoldIsNotAChannel) {
  StationTuner tuner;
  tuner.stations = {49750};
  tuner.lockFails = true;
  ManualClock clock;
  ChannelScanner scanner(tuner, clock);
  ASSERT_TRUE(scanner.SetScanList({49.75f}));
  ScanRun run(clock);
  run.Run(scanner, false);
  ASSERT_EQ(run.steps.size(), 1u);
  EXPECT_FALSE(run.steps[0].found);
}

// A tuner that never accepts a frequency still lets every kind of scan end.
TEST(ChannelScannerTest, FailingTunerEndsEveryScan) {
  for (bool autoMode : {false, true}) {
    StationTuner tuner;
    tuner.stations = {49750};
    tuner.tuneFails = true;
    ManualClock clock;
    ChannelScanner scanner(tuner, clock);
    ASSERT_TRUE(scanner.SetScanList({49.75f, 57.25f}));
    ScanRun run(clock);
    run.Run(scanner, autoMode);
    EXPECT_EQ(run.ends, 1);
    EXPECT_TRUE(run.Found().empty());
    if (!autoMode) {
      // Each of the ten probes of both entries is tried kAttempts times.
      EXPECT_EQ(tuner.tunes().size(), 2u * 10 * ChannelScanner::kAttempts);
    }
  }
}

TEST(ChannelScannerTest, AutoScanFollowsTheFrequencyErrorToEachStation) {
  struct Case {
    const char* what;
    bool lockUnreadable;
  } cases[] = {{"the decoder confirms", false}, {"three centred readings confirm", true}};
  for (const Case& c : cases) {
    StationTuner tuner;
    tuner.stations = {49750, 57500, 168250, 176600, 500000, 863250};  // the last at the top
    tuner.lockUnreadable = c.lockUnreadable;
    ManualClock clock;
    ChannelScanner scanner(tuner, clock);
    ScanRun run(clock);
    run.Run(scanner, true);
    const std::vector<int32_t> found = run.Found();
    ASSERT_EQ(found.size(), tuner.stations.size()) << c.what;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_LT(std::fabs(found[i] - tuner.stations[i]), 62.5 + 1) << c.what << " " << i;
    }
    // About one step per 2 MHz of the band, each at least a step up.
    EXPECT_GT(run.steps.size(), 300u);
    for (size_t i = 1; i < run.steps.size(); ++i) {
      EXPECT_GT(run.steps[i].kHz, run.steps[i - 1].kHz);
    }
  }
}

// A clock that asks the scanner to end once time has reached a moment.
class StoppingClock : public Clock {
 public:
  explicit StoppingClock(uint64_t stopAtMs) : stopAtMs_(stopAtMs) {}
  ChannelScanner* scanner = nullptr;
  uint64_t MonotonicMs() const override { return now_; }
  int64_t WallSeconds() const override { return 0; }
  void SleepMs(uint32_t ms) override {
    now_ += ms;
    if (now_ >= stopAtMs_ && scanner != nullptr) {
      scanner->RequestEnd();
    }
  }
  bool IsManual() const override { return true; }

 private:
  std::atomic<uint64_t> now_{0};
  uint64_t stopAtMs_;
};

TEST(ChannelScannerTest, EndRequestStopsTheScanAtTheNextWait) {
  StationTuner tuner;
  tuner.stations = {49750, 57250, 65250};
  StoppingClock clock(1000);
  ChannelScanner scanner(tuner, clock);
  clock.scanner = &scanner;
  ASSERT_TRUE(scanner.SetScanList({49.75f, 57.25f, 65.25f, 77.25f, 85.25f}));
  ScanRun run(clock);
  run.Run(scanner, false);
  // Each found entry takes 360 ms of waits: two are done before 1000 ms,
  // the third is cut short and not posted.
  EXPECT_EQ(run.ends, 1);
  ASSERT_EQ(run.steps.size(), 2u);
  EXPECT_TRUE(run.steps[0].found && run.steps[1].found);
}

TEST(ChannelScannerTest, RefusesAnEmptyListAndAMissingTarget) {
  StationTuner tuner;
  ManualClock clock;
  ChannelScanner scanner(tuner, clock);
  EXPECT_FALSE(scanner.SetScanList({}));
  EventLoop loop(clock);
  EXPECT_FALSE(scanner.Start(false, &loop, 0));
  EXPECT_FALSE(scanner.Start(false, nullptr, 1));
}

}  // namespace
}  // namespace brisk
