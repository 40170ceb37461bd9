#pragma once

#include <array>
#include <cstdint>

#include "graph/Result.h"

namespace brisk {

// The picture controls of the box's video processing amplifier: brightness,
// contrast, hue, saturation and sharpness, by the platform's property
// numbers 0 to 4. Only manual control is offered.
class PictureControls {
 public:
  struct Range {
    int32_t min;
    int32_t max;
    int32_t defaultValue;
  };
  static constexpr int kCount = 5;
  static constexpr std::array<Range, kCount> kRanges = {{
      {0, 255, 114},   // brightness
      {0, 127, 62},    // contrast
      {-128, 127, 0},  // hue
      {0, 127, 66},    // saturation
      {0, 15, 8},      // sharpness
  }};

  PictureControls();

  HRESULT GetRange(int32_t property, int32_t* min, int32_t* max, int32_t* step,
                   int32_t* defaultValue, int32_t* caps) const;
  // E_INVALIDARG for a value out of range or a flag other than manual.
  HRESULT Set(int32_t property, int32_t value, int32_t flags);
  HRESULT Get(int32_t property, int32_t* value, int32_t* flags) const;

  const std::array<int32_t, kCount>& values() const { return values_; }
  bool AtDefaults() const;

 private:
  std::array<int32_t, kCount> values_{};
};

}  // namespace brisk
