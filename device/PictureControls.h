#pragma once

#include <cstdint>

#include "graph/BaseFilter.h"

namespace brisk {

struct PictureRange {
  int32_t property;  // the video processing amplifier's property number
  int32_t minimum;
  int32_t maximum;
  int32_t defaultValue;
};

// Brightness, contrast, hue, saturation and sharpness, in property order.
extern const PictureRange PictureRanges[5];

// Clamps value into the property's range and sets it through the capture
// filter's video processing amplifier, manually. E_FAIL without one;
// E_INVALIDARG for an unknown property.
HRESULT SetPictureProperty(BaseFilter* capture, int32_t property, int32_t value);
int32_t ClampPicture(int32_t property, int32_t value);

}  // namespace brisk
