/*
 * Runs a channel scan on a worker thread. Start copies the mode, event loop and target into
 * atomics, clears the end event and launches Run, which scans either the stored MHz list or the
 * tuner's whole range and then posts the end message. Every tune, lock read and frequency-error
 * read goes through ScanHardware. Every pause goes through Wait, which both sleeps and watches the
 * end event, so RequestEnd or Stop is noticed within one 60 ms slice and makes each search return
 * false. Results reach the loop as one step message per frequency.
 */
#include "device/ChannelScanner.h"

#include <algorithm>

namespace brisk {
namespace {

constexpr double kHalfWindowKHz = 625;
constexpr double kFineStepKHz = 62.5;
constexpr double kCoarseStepKHz = 1000;
constexpr double kJumpAfterFindKHz = 3000;
constexpr double kStepAfterMissKHz = 2000;
constexpr double kRangeSlackKHz = 1000;
constexpr uint32_t kSettleMs = 60;
constexpr uint32_t kConfirmMs = 300;
constexpr int kRememberedFrequencies = 4;
constexpr int kCentredToConfirm = 3;

int32_t WholeKHz(double kHz) {
  // Example: 175312.5 kHz becomes 175312, and this whole value is what gets tuned and posted.
  return static_cast<int32_t>(kHz);  // towards zero
}

}  // namespace

ChannelScanner::ChannelScanner(ScanHardware& hardware, Clock& clock)
    : hardware_(hardware), clock_(clock) {}

ChannelScanner::~ChannelScanner() {
  Stop();
}

bool ChannelScanner::SetScanList(const std::vector<float>& mhz) {
  if (running_ || mhz.empty()) {
    return false;
  }
  list_ = mhz;
  return true;
}

bool ChannelScanner::Start(bool autoMode, EventLoop* loop, TargetId target) {
  if (running_ || loop == nullptr || target == 0) {
    return false;
  }
  // Assigning to a still-joinable std::thread would terminate the program, hence the join.
  if (thread_.joinable()) {
    thread_.join();  // a scan that ended by itself
  }
  autoMode_.exchange(autoMode);
  loop_.exchange(loop);
  target_.exchange(target);
  // The end event is cleared before running_ is set and before the thread starts, so a stale
  // request from the previous scan cannot end this one at once.
  end_.Reset();
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ChannelScanner::RequestEnd() {
  end_.Set();
}

void ChannelScanner::Stop() {
  end_.Set();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void ChannelScanner::Run() {
  if (autoMode_) {
    ScanBand();
  } else {
    ScanTable();
  }
  // running_ drops before the end message is posted, so a receiver of that message can start
  // another scan.
  running_ = false;
  loop_.load()->Post(target_, kScanEndMessage, 0, 0);
}

void ChannelScanner::Post(double kHz, bool found) {
  loop_.load()->Post(target_, kScanStepMessage, static_cast<uintptr_t>(WholeKHz(kHz)),
                     found ? 1 : 0);
}

bool ChannelScanner::Wait(uint32_t ms) {
  while (ms > 0) {
    // Example: 300 ms runs as five 60 ms slices; 100 ms runs as 60 then 40.
    const uint32_t slice = std::min(ms, kSettleMs);
    // A manual clock only checks the event between sleeps. A real clock waits on the event itself,
    // so a request cuts the slice short.
    if (clock_.IsManual()) {
      if (end_.IsSet()) {
        return true;
      }
      clock_.SleepMs(slice);
    } else if (end_.Wait(slice)) {
      return true;
    }
    ms -= slice;
  }
  // This catches a request that arrived during the last slice.
  return end_.IsSet();
}

bool ChannelScanner::TuneRetrying(double kHz) {
  for (int i = 0; i < kAttempts; ++i) {
    if (hardware_.Tune(WholeKHz(kHz))) {
      return true;
    }
  }
  return false;
}

bool ChannelScanner::ReadLockRetrying(bool* locked) {
  for (int i = 0; i < kAttempts; ++i) {
    if (hardware_.ReadVideoLock(locked)) {
      return true;
    }
  }
  return false;
}

bool ChannelScanner::ScanTable() {
  int32_t lowest = 0;
  int32_t highest = 0;
  hardware_.FrequencyRange(&lowest, &highest);
  for (float mhz : list_) {
    if (end_.IsSet()) {
      return false;
    }
    const double k = static_cast<double>(mhz) * 1000.0;
    Result result{k, false};
    // A frequency the tuner cannot reach is reported without tuning.
    if (k - kHalfWindowKHz > lowest - kRangeSlackKHz &&
        k + kHalfWindowKHz < highest + kRangeSlackKHz && !SearchWindow(k, &result)) {
      return false;
    }
    Post(result.kHz, result.found);
  }
  return true;
}

bool ChannelScanner::SearchWindow(double centre, Result* result) {
  // Probes 0, -62.5, +125, -187.5, ... inside the open window.
  for (int n = 0;; ++n) {
    // n = 10 gives centre + 625, the first probe on the edge. It ends the search with the result
    // unchanged, meaning not found.
    const double probe = centre + (n % 2 == 0 ? 1 : -1) * n * kFineStepKHz;
    if (probe <= centre - kHalfWindowKHz || probe >= centre + kHalfWindowKHz) {
      return true;
    }
    // A probe whose tune fails all three tries, or that never locks, moves on to the next offset.
    if (!TuneRetrying(probe)) {
      continue;
    }
    if (Wait(kSettleMs)) {
      return false;
    }
    bool locked = false;
    if (!ReadLockRetrying(&locked) || !locked) {
      continue;
    }
    // A lock that holds after a while is a picture.
    if (Wait(kConfirmMs)) {
      return false;
    }
    bool stillLocked = false;
    *result = {probe, ReadLockRetrying(&stillLocked) && stillLocked};
    return true;
  }
}

bool ChannelScanner::ScanBand() {
  int32_t lowest = 0;
  int32_t highest = 0;
  hardware_.FrequencyRange(&lowest, &highest);
  double x = lowest;
  while (x < highest && !end_.IsSet()) {
    Result result{x, false};
    if (!SearchFrequencyError(x, x - kCoarseStepKHz, x + kCoarseStepKHz, &result)) {
      return false;
    }
    Post(result.found ? result.kHz : x, result.found);
    // After a find, the next window starts 3000 kHz above the carrier; after a miss, 2000 kHz
    // above the last start. Example: from 44000 with nothing found, windows start at 44000, 46000,
    // 48000 and so on.
    x = result.found ? result.kHz + kJumpAfterFindKHz : x + kStepAfterMissKHz;
  }
  // The last step can jump past the top of the band; search what it left.
  const double top = x - kCoarseStepKHz;
  // Example: highest 870000 and a loop ending at x = 870500 give one last search from 869500 to
  // 870000. A loop ending at 871000 or above leaves nothing to search.
  if (end_.IsSet() || top >= highest) {
    return !end_.IsSet();
  }
  Result result{top, false};
  if (!SearchFrequencyError(top, top, highest, &result)) {
    return false;
  }
  Post(result.kHz, result.found);
  return true;
}

bool ChannelScanner::SearchFrequencyError(double s, double lowest, double highest, Result* result) {
  // Holds the four most recently tuned frequencies, dropping the oldest first.
  std::deque<double> tried;
  for (int step = 0; step < kMaxSearchSteps && lowest <= s && s <= highest; ++step) {
    if (std::find(tried.begin(), tried.end(), s) != tried.end()) {
      // The search swings back and forth around the carrier.
      bool confirmed = false;
      if (!Confirm(false, &confirmed)) {
        return false;
      }
      *result = {s, confirmed};
      return true;
    }
    tried.push_back(s);
    if (tried.size() > kRememberedFrequencies) {
      tried.pop_front();
    }
    // A failed tune or AFC read still leaves s in tried; the search moves up by 125 or 375 kHz and
    // continues.
    if (!hardware_.Tune(WholeKHz(s))) {
      s += 125;
      continue;
    }
    if (Wait(kSettleMs)) {
      return false;
    }
    AfcReading reading = AfcReading::kOther;
    if (!hardware_.ReadAfc(&reading)) {
      s += 375;
      continue;
    }
    // Example: from 44000, readings below, below, above move s to 44062.5, 44125 and back to
    // 44062.5. That value is already in tried, which triggers Confirm.
    switch (reading) {
      case AfcReading::kFarAbove:
        s -= 125;
        break;
      case AfcReading::kAbove:
        s -= kFineStepKHz;
        break;
      case AfcReading::kBelow:
        s += kFineStepKHz;
        break;
      case AfcReading::kCentre: {
        bool confirmed = false;
        if (!Confirm(true, &confirmed)) {
          return false;
        }
        if (confirmed) {
          *result = {s, true};
          return true;
        }
        break;  // the next pass finds s tried and ends the search
      }
      default:
        s += 125;
        break;
    }
  }
  // Running out of steps or leaving [lowest, highest] keeps the caller's result, which is not
  // found at the start frequency.
  return true;
}

bool ChannelScanner::Confirm(bool centredOnce, bool* confirmed) {
  bool locked = false;
  // A working video-lock read decides on its own, and the AFC count below is used only when that
  // read fails.
  if (hardware_.ReadVideoLock(&locked)) {
    *confirmed = locked;
    return true;
  }
  // Without the decoder's answer, three centred readings in a row decide.
  int centred = centredOnce ? 1 : 0;
  while (centred < kCentredToConfirm) {
    if (centred > 0 && Wait(kSettleMs)) {
      return false;
    }
    AfcReading reading = AfcReading::kOther;
    // A failed or off-centre reading still returns true, with not confirmed; false only means the
    // end was requested.
    if (!hardware_.ReadAfc(&reading) || reading != AfcReading::kCentre) {
      *confirmed = false;
      return true;
    }
    ++centred;
  }
  *confirmed = true;
  return true;
}

}  // namespace brisk
