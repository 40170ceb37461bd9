/*
 * Implements the capture pins' shared wait. WaitForMediaTime polls the owning filter in short
 * sleeps until a sample may go, the pin must stop, or the filter's state calls for an early
 * return. PastLimit compares a media time with the filter's media limit.
 */
#include "drivers/virtual/CapturePin.h"

#include <algorithm>

#include "drivers/virtual/VirtualCaptureFilter.h"

namespace brisk {
namespace {

// How often a waiting pin looks at the clock and the filter state.
constexpr int64_t kPollMs = 10;

}  // namespace

CapturePin::CapturePin(VirtualCaptureFilter* filter, std::string name, const Guid& category)
    : SourcePin(filter, filter->filterLock(), std::move(name)),
      owner_(filter),
      category_(category) {}

bool CapturePin::PastLimit(REFERENCE_TIME t) const {
  const REFERENCE_TIME limit = owner_->mediaLimit();
  // A limit of 0 or less means no limit. A time equal to the limit already counts as past.
  return limit > 0 && t >= limit;
}

// The checks run in order each pass: stop request, unplugged box, filter not running, then pacing.
// An unpaced running pin returns at once.
bool CapturePin::WaitForMediaTime(REFERENCE_TIME t) {
  for (;;) {
    if (StopRequested()) {
      return false;
    }
    if (!owner_->device().plugged()) {
      // Called on every poll while the box stays unplugged.
      owner_->ReportDeviceLost();
      if (EndsOnDeviceLoss()) {
        return true;
      }
      WaitUnlessStopped(kPollMs);
      continue;
    }
    if (owner_->state() != FilterState::kRunning) {
      if (Interrupted()) {
        return true;
      }
      WaitUnlessStopped(kPollMs);
      continue;
    }
    if (!owner_->paced()) {
      return true;
    }
    const REFERENCE_TIME now = owner_->StreamTimeNow();
    if (now >= t) {
      return true;
    }
    // Sleeps until the sample is due, rounded up and capped: 25 ms away gives 26, clamped to 10;
    // under 1 ms gives 1.
    WaitUnlessStopped(std::clamp<int64_t>((t - now) / kUnitsPerMs + 1, 1, kPollMs));
  }
}

}  // namespace brisk
