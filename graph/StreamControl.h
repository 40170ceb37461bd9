#pragma once

#include <memory>
#include <mutex>

#include "graph/BaseFilter.h"
#include "graph/Interfaces.h"

namespace brisk {

// Start and stop of one pin's stream at reference times. The owning filter
// tells it each state change and its clock; the pin asks CheckStreamState
// whether a sample at a given time flows or is discarded.
class StreamControl : public IAMStreamControl {
 public:
  enum class StreamState { kFlowing, kDiscarding };
  // No start time set means "flowing"; a stop time from StopAt ends the flow.
  HRESULT StartAt(const REFERENCE_TIME* start, uint32_t cookie) override;
  HRESULT StopAt(const REFERENCE_TIME* stop, bool sendExtra, uint32_t cookie) override;

  void NotifyFilterState(FilterState state, REFERENCE_TIME start = 0);
  void SetSyncSource(std::shared_ptr<IReferenceClock> clock);
  // Whether a sample with stream time sampleStart flows now.
  StreamState CheckStreamState(REFERENCE_TIME sampleStart) const;
  FilterState filterState() const;

 private:
  mutable std::mutex lock_;
  FilterState state_ = FilterState::kStopped;
  REFERENCE_TIME filterStart_ = 0;
  std::shared_ptr<IReferenceClock> clock_;
  bool hasStart_ = false;
  bool hasStop_ = false;
  REFERENCE_TIME startAt_ = 0;
  REFERENCE_TIME stopAt_ = 0;
};

}  // namespace brisk
