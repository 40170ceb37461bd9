/*
 * Holds the five picture-control values, starting at their defaults. It answers range, set and get
 * queries with HRESULT codes after checking pointers, property numbers, value ranges and the
 * manual flag.
 */
#include "drivers/virtual/PictureControls.h"

#include "graph/DeviceInterfaces.h"

namespace brisk {
namespace {

// Property numbers 0 to kCount - 1 (brightness to sharpness) are known; anything else is
// unsupported.
bool Known(int32_t property) {
  return property >= 0 && property < PictureControls::kCount;
}

}  // namespace

PictureControls::PictureControls() {
  for (int i = 0; i < kCount; ++i) {
    values_[static_cast<size_t>(i)] = kRanges[static_cast<size_t>(i)].defaultValue;
  }
}

HRESULT PictureControls::GetRange(int32_t property, int32_t* min, int32_t* max, int32_t* step,
                                  int32_t* defaultValue, int32_t* caps) const {
  // Pointers are checked before the property number, so a null pointer gives E_POINTER even for an
  // unknown property.
  if (min == nullptr || max == nullptr || step == nullptr || defaultValue == nullptr ||
      caps == nullptr) {
    return E_POINTER;
  }
  if (!Known(property)) {
    return E_PROP_ID_UNSUPPORTED;
  }
  const Range& r = kRanges[static_cast<size_t>(property)];
  *min = r.min;
  *max = r.max;
  *step = 1;
  *defaultValue = r.defaultValue;
  *caps = VideoProcAmp_Flags_Manual;
  return S_OK;
}

HRESULT PictureControls::Set(int32_t property, int32_t value, int32_t flags) {
  if (!Known(property)) {
    return E_PROP_ID_UNSUPPORTED;
  }
  const Range& r = kRanges[static_cast<size_t>(property)];
  // Both ends of the range are allowed; a rejected call leaves the stored value unchanged.
  if (value < r.min || value > r.max || flags != VideoProcAmp_Flags_Manual) {
    return E_INVALIDARG;
  }
  values_[static_cast<size_t>(property)] = value;
  return S_OK;
}

HRESULT PictureControls::Get(int32_t property, int32_t* value, int32_t* flags) const {
  if (value == nullptr || flags == nullptr) {
    return E_POINTER;
  }
  if (!Known(property)) {
    return E_PROP_ID_UNSUPPORTED;
  }
  *value = values_[static_cast<size_t>(property)];
  *flags = VideoProcAmp_Flags_Manual;
  return S_OK;
}

// True only when every one of the five values equals its default.
bool PictureControls::AtDefaults() const {
  for (int i = 0; i < kCount; ++i) {
    if (values_[static_cast<size_t>(i)] != kRanges[static_cast<size_t>(i)].defaultValue) {
      return false;
    }
  }
  return true;
}

}  // namespace brisk
