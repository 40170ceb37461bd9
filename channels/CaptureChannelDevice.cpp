/*
 * Adapts the capture controller to the ChannelDevice interface. Tuning, the open check and the
 * video standard go straight to the controller, or to the capture filter's analog decoder
 * interface. The tuner scan hardware and the scanner built on it are made lazily by the first
 * SetScanList or StartScanner call. Both are kept until StopScanner or the destructor, so one scan
 * list and one scan share a scanner.
 */
#include "channels/CaptureChannelDevice.h"

#include "graph/DeviceInterfaces.h"

namespace brisk {

CaptureChannelDevice::CaptureChannelDevice(CaptureController& controller, Clock& clock)
    : controller_(controller), clock_(clock) {}

CaptureChannelDevice::~CaptureChannelDevice() {
  StopScanner();
}

bool CaptureChannelDevice::IsOpen() const {
  return controller_.capture() != nullptr;
}

bool CaptureChannelDevice::Tune(int32_t kHz) {
  return controller_.SetTvFrequency(kHz);
}

// An existing scanner is returned as is, so SetScanList and the following StartScanner act on the
// same one. The hardware is made first because the scanner is built from it.
ChannelScanner* CaptureChannelDevice::EnsureScanner() {
  if (scanner_ != nullptr) {
    return scanner_.get();
  }
  CaptureDeviceFilter* device = controller_.device();
  if (device == nullptr || device->tuner() == nullptr || controller_.capture() == nullptr) {
    return nullptr;
  }
  hardware_ = std::make_unique<TunerScanHardware>(
      device->tuner(), EncoderControl(controller_.capture()->filter(), device->registerLock()));
  scanner_ = std::make_unique<ChannelScanner>(*hardware_, clock_);
  return scanner_.get();
}

bool CaptureChannelDevice::SetScanList(const std::vector<float>& mhz) {
  ChannelScanner* scanner = EnsureScanner();
  return scanner != nullptr && scanner->SetScanList(mhz);
}

bool CaptureChannelDevice::StartScanner(bool autoMode, EventLoop& loop, TargetId target) {
  ChannelScanner* scanner = EnsureScanner();
  return scanner != nullptr && scanner->Start(autoMode, &loop, target);
}

// The scanner is stopped and dropped before the hardware it was built from.
void CaptureChannelDevice::StopScanner() {
  if (scanner_ != nullptr) {
    scanner_->Stop();
  }
  scanner_.reset();
  hardware_.reset();
}

// Answers 0 when there is no capture, no decoder interface or the query fails, so an empty mask
// stands for every failure.
int32_t CaptureChannelDevice::AvailableStandards() {
  auto* decoder = controller_.capture() != nullptr
                      ? Query<IAMAnalogVideoDecoder>(controller_.capture()->filter())
                      : nullptr;
  int32_t standards = 0;
  if (decoder == nullptr || Failed(decoder->get_AvailableTVFormats(&standards))) {
    return 0;
  }
  return standards;
}

bool CaptureChannelDevice::SetStandard(int32_t standard) {
  return Succeeded(controller_.SetAnalogStandard(standard));
}

}  // namespace brisk
