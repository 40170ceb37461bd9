#pragma once

#include <memory>

#include "graph/Interfaces.h"
#include "graph/Unknown.h"
#include "platform/Clock.h"

namespace brisk {

// The graph's default reference clock: the program clock's monotonic time in
// 100-ns units. Tests hand it a manual clock.
class SystemReferenceClock final : public Unknown, public IReferenceClock {
 public:
  explicit SystemReferenceClock(Clock& clock = SystemClock()) : clock_(clock) {}
  void* QueryInterface(const Guid& iid) override {
    return iid == IReferenceClock::kIid ? static_cast<IReferenceClock*>(this)
                                        : Unknown::QueryInterface(iid);
  }
  HRESULT GetTime(REFERENCE_TIME* time) override {
    if (time == nullptr) {
      return E_POINTER;
    }
    *time = static_cast<REFERENCE_TIME>(clock_.MonotonicMs()) * kUnitsPerMs;
    return S_OK;
  }
  Clock& clock() const { return clock_; }

 private:
  Clock& clock_;
};

}  // namespace brisk
