#include "device/CaptureDeviceFilter.h"

#include "graph/MediaGuids.h"

namespace brisk {

GraphPin* CaptureDeviceFilter::FindPin(const std::string& name) {
  if (name == "Capture") {
    if (GraphPin* pin = PinOfCategory(PIN_CATEGORY_CAPTURE)) {
      return pin;
    }
  } else if (name == "Preview") {
    if (GraphPin* pin = PinOfCategory(PIN_CATEGORY_PREVIEW)) {
      return pin;
    }
  }
  return GraphFilter::FindPin(name);
}

bool CaptureDeviceFilter::OnCreated() {
  needsHardwareInit_ = true;
  return true;
}

}  // namespace brisk
