/*
 * Keeps one pin's start and stop times under lock_ and tests each sample against them. The filter
 * passes in state changes and the run's start time. CheckStreamState adds that start to the
 * sample's stream time and compares the sum with the window. The clock given to SetSyncSource is
 * only stored here.
 */
#include "graph/StreamControl.h"

#include <limits>

namespace brisk {

HRESULT StreamControl::StartAt(const REFERENCE_TIME* start, uint32_t /*cookie*/) {
  std::lock_guard lock(lock_);
  hasStart_ = start != nullptr;
  // A null start clears the start time, so no sample is held back for it.
  startAt_ = hasStart_ ? *start : 0;
  return S_OK;
}

HRESULT StreamControl::StopAt(const REFERENCE_TIME* stop, bool /*sendExtra*/, uint32_t /*cookie*/) {
  std::lock_guard lock(lock_);
  hasStop_ = stop != nullptr;
  // A null stop clears the stop time and also sets stopAt_ to the largest value.
  stopAt_ = hasStop_ ? *stop : std::numeric_limits<REFERENCE_TIME>::max();
  return S_OK;
}

void StreamControl::NotifyFilterState(FilterState state, REFERENCE_TIME start) {
  std::lock_guard lock(lock_);
  state_ = state;
  if (state == FilterState::kRunning) {
    // filterStart_ changes only on entering the running state, so a pause keeps the last run's
    // start.
    filterStart_ = start;
  }
}

void StreamControl::SetSyncSource(std::shared_ptr<IReferenceClock> clock) {
  std::lock_guard lock(lock_);
  clock_ = std::move(clock);
}

FilterState StreamControl::filterState() const {
  std::lock_guard lock(lock_);
  return state_;
}

StreamControl::StreamState StreamControl::CheckStreamState(REFERENCE_TIME sampleStart) const {
  std::lock_guard lock(lock_);
  // Start and stop times are reference times; the sample's is a stream time.
  const REFERENCE_TIME at = sampleStart + filterStart_;
  // Worked example: with filterStart_ 1,000,000 and startAt_ 1,500,000, a sample at stream time
  // 400,000 maps to 1,400,000 and is discarded, while one at 600,000 flows. A sample that lands
  // exactly on startAt_ or stopAt_ flows.
  if (hasStart_ && at < startAt_) {
    return StreamState::kDiscarding;
  }
  if (hasStop_ && at > stopAt_) {
    return StreamState::kDiscarding;
  }
  return StreamState::kFlowing;
}

}  // namespace brisk
