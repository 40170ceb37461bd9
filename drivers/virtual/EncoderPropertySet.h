#pragma once

#include <cstdint>

#include "drivers/virtual/EncoderSettings.h"
#include "graph/Result.h"

namespace brisk {

// The encoder's parameter properties (ids 0, 1, 3 to 7, 11 to 13, 42, 62) on
// top of EncoderSettings: payload layouts, value checks and the support bits.
// A set with a value the encoder cannot take fails with E_INVALIDARG and
// changes nothing. Not locked: the device serialises calls.
class EncoderPropertySet {
 public:
  // Support bits (get 1, set 2) of a parameter property, 0 when it is not one.
  static uint32_t Support(uint32_t id);

  HRESULT Set(uint32_t id, const void* data, uint32_t length);
  HRESULT Get(uint32_t id, void* data, uint32_t length, uint32_t* returned) const;

  const EncoderSettings& settings() const { return settings_; }

 private:
  EncoderSettings settings_;
};

}  // namespace brisk
