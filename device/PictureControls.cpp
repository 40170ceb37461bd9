/*
 * Clamps picture values into fixed per-property ranges and sets them through the capture filter's
 * video processing amplifier.
 */
#include "device/PictureControls.h"

#include <algorithm>

#include "graph/DeviceInterfaces.h"

namespace brisk {

const PictureRange PictureRanges[5] = {
    {VideoProcAmp_Brightness, 0, 255, 114}, {VideoProcAmp_Contrast, 0, 127, 62},
    {VideoProcAmp_Hue, -128, 127, 0},       {VideoProcAmp_Saturation, 0, 127, 66},
    {VideoProcAmp_Sharpness, 0, 15, 8},
};

// Example: contrast 200 becomes 127 and hue -200 becomes -128; a property missing from the table
// passes through unchanged.
int32_t ClampPicture(int32_t property, int32_t value) {
  for (const PictureRange& r : PictureRanges) {
    if (r.property == property) {
      return std::clamp(value, r.minimum, r.maximum);
    }
  }
  return value;
}

HRESULT SetPictureProperty(BaseFilter* capture, int32_t property, int32_t value) {
  // Only properties 0 to 4 are accepted, and this is checked before any interface is queried.
  if (property < 0 || property > 4) {
    return E_INVALIDARG;
  }
  auto* amp = capture != nullptr ? Query<IAMVideoProcAmp>(capture) : nullptr;
  if (amp == nullptr) {
    return E_FAIL;
  }
  return amp->Set(property, ClampPicture(property, value), VideoProcAmp_Flags_Manual);
}

}  // namespace brisk
