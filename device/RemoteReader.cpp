/*
 * Runs a card's remote receiver without recording anything. Open closes anything already open,
 * creates the capture filter in a bare graph, initialises its hardware and starts a RemotePoller
 * that posts keys to the target. Close stops the poller before the filter leaves the graph, so no
 * read runs on a removed device.
 */
#include "device/RemoteReader.h"

#include "device/CaptureController.h"
#include "device/CaptureDeviceFilter.h"
#include "device/RemotePoller.h"

namespace brisk {

RemoteReader::RemoteReader(ClassRegistry& registry, Clock& clock)
    : clock_(clock), graph_(registry, clock) {}

RemoteReader::~RemoteReader() {
  Close();
}

bool RemoteReader::Open(EventLoop& loop, TargetId target) {
  Close();
  catalogue_.BuildCatalogue();
  capture_ = catalogue_.CreateFirstAlternative(&graph_, CaptureController::kBriskCapture);
  auto* device = dynamic_cast<CaptureDeviceFilter*>(capture_);
  // A created filter that is not a CaptureDeviceFilter is removed again by Close.
  if (device == nullptr) {
    Close();
    return false;
  }
  device->InitialiseHardware(clock_);
  poller_ = std::make_unique<RemotePoller>(device, &loop, target);
  poller_->Start();
  return true;
}

void RemoteReader::Close() {
  if (poller_) {
    poller_->Stop();
    poller_.reset();
  }
  if (capture_ != nullptr) {
    graph_.RemoveFilter(capture_);
    capture_ = nullptr;
  }
}

}  // namespace brisk
