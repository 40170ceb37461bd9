#pragma once

#include "device/CaptureDeviceFilter.h"
#include "graph/Guid.h"

namespace brisk {

inline constexpr Guid IID_IAMExtDevice = Guid::FromString("{B5730A90-1A2C-11CF-8C23-00AA006B6814}");
inline constexpr Guid IID_IAMExtTransport =
    Guid::FromString("{A03CD5F0-3045-11CF-8C44-00AA006B6814}");
inline constexpr Guid IID_IAMTimecodeReader =
    Guid::FromString("{9B496CE1-811B-11CF-8C77-00AA006B6814}");

// A DV camera or recorder on IEEE 1394: usable only with its device,
// transport and time-code interfaces; without them the user is told to
// insert the card.
class DvCameraFilter final : public CaptureDeviceFilter {
 public:
  explicit DvCameraFilter(CaptureGraph* graph) : CaptureDeviceFilter(graph, DeviceFamily::kPlain) {}
  bool OnCreated() override;
};

}  // namespace brisk
