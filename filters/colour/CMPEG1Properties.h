#pragma once

#include <cstdint>

#include "graph/Result.h"
#include "graph/Unknown.h"

namespace brisk {

class IMPEG1Setting;

// The "MPEG1 Setting" page, reduced to its logic: two choices, "Both Field
// Interlaced" (non-zero) and "Top Field Only" (0).
class CMPEG1Properties final : public Unknown {
 public:
  static constexpr const char* kTitle = "MPEG1 Setting";

  // Reads the object's setting; the object's error when it has none.
  HRESULT OnConnect(Unknown* object);
  // True when "Both Field Interlaced" is to be shown checked.
  bool OnActivate() const { return value_ != 0; }
  // A click on either choice, with the state of "Both Field Interlaced".
  void OnButton(bool bothChecked);
  // Stores the choice and reconnects the output with its size.
  HRESULT OnApply(bool bothChecked);
  // Stores the page's value without reconnecting.
  HRESULT OnDisconnect();
  bool dirty() const { return dirty_; }
  int32_t value() const { return value_; }

 private:
  IMPEG1Setting* setting_ = nullptr;
  int32_t value_ = 0;
  bool dirty_ = false;
};

}  // namespace brisk
