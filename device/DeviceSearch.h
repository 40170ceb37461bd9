#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graph/BaseFilter.h"
#include "graph/Guid.h"

namespace brisk {

// Friendly-name searches among the system's devices of a category.
struct DeviceFound {
  std::shared_ptr<BaseFilter> filter;
  std::string friendlyName;  // the exact name found, at most 127 characters
};

// Compares min(length(found), length(wanted)) - 1 leading characters, so a
// short wanted name matches longer names, and names that differ only in
// their last character match. Normal mode keeps the index-th match (from
// 0); exclude mode keeps the first device that does not match. Empty when
// nothing qualifies.
DeviceFound FindDeviceFilter(const Guid& category, const std::string& wanted, int index,
                             bool excludeMode);
// The name comparison of FindDeviceFilter.
bool DeviceNameMatches(const std::string& found, const std::string& wanted);

// True when a video input device named exactly "Halvard Brisk" exists and
// can be bound.
bool IsBriskPresent();

// Whether the encoder takes bitrates in the old unit (2.5 kbit/s): what the
// capture driver reports as "OldEncoderBitrateInterface" for the Brisk
// device; true when it reports nothing or a non-zero value.
bool OldEncoderBitrateInterface();

// The USB capture devices, in order of preference.
extern const std::vector<std::string> UsbCaptureNames;
// The device whose name begins with wanted, else the first found for
// UsbCaptureNames in order; usable only with the USB device extension.
DeviceFound FindUsbCapture(const std::string& wanted);
inline constexpr Guid IID_UsbDeviceExtension =
    Guid::FromString("{BE0AB5D2-3B9A-4E42-A05E-4A178B566C7C}");

}  // namespace brisk
