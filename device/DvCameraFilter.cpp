/*
 * Refuses to finish creating a DV filter unless it exposes the external-device, transport and
 * time-code interfaces, and shows the user an alert otherwise.
 */
#include "device/DvCameraFilter.h"

#include "platform/UserMessage.h"

namespace brisk {

bool DvCameraFilter::OnCreated() {
  BaseFilter* f = filter();
  if (f == nullptr || f->QueryInterface(IID_IAMExtDevice) == nullptr ||
      f->QueryInterface(IID_IAMExtTransport) == nullptr ||
      f->QueryInterface(IID_IAMTimecodeReader) == nullptr) {
    ShowUserMessage("Alert", " Create C1394Access Failed ! \n Please Insert 1394Card!");
    return false;
  }
  return CaptureDeviceFilter::OnCreated();
}

}  // namespace brisk
