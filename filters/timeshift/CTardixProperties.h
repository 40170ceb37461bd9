#pragma once

#include "graph/Result.h"
#include "graph/Unknown.h"

namespace brisk {

class ITardix;

// The settings page of the time-shift filter, reduced to its logic: it
// shows the filter's name and notice and has nothing to apply.
class CTardixProperties final : public Unknown {
 public:
  static constexpr const char* kTitle = "Tardix Settings";
  static constexpr const char* kFilterName = "Halvard Tardix Filter";

  // E_NOINTERFACE when object is not the time-shift filter.
  HRESULT Connect(Unknown* object);
  HRESULT Disconnect();
  bool connected() const { return tardix_ != nullptr; }

 private:
  ITardix* tardix_ = nullptr;
};

}  // namespace brisk
