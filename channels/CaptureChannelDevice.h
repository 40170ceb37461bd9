#pragma once

#include <memory>
#include <vector>

#include "channels/ChannelDevice.h"
#include "device/CaptureController.h"
#include "device/ChannelScanner.h"
#include "device/TunerScanHardware.h"

namespace brisk {

// The channel code's view of the capture controller: its tuner, a channel
// scanner on that tuner, and the capture filter's video standard. The
// scanner's waits run on clock.
class CaptureChannelDevice final : public ChannelDevice {
 public:
  explicit CaptureChannelDevice(CaptureController& controller, Clock& clock = SystemClock());
  ~CaptureChannelDevice() override;

  bool IsOpen() const override;
  bool Tune(int32_t kHz) override;
  bool SetScanList(const std::vector<float>& mhz) override;
  bool StartScanner(bool autoMode, EventLoop& loop, TargetId target) override;
  void StopScanner() override;
  int32_t AvailableStandards() override;
  bool SetStandard(int32_t standard) override;

  // The scanner of the scan being prepared or running, or null.
  ChannelScanner* scanner() const { return scanner_.get(); }

 private:
  // Makes a scanner on the device's tuner; null without a tuner.
  ChannelScanner* EnsureScanner();

  CaptureController& controller_;
  Clock& clock_;
  std::unique_ptr<TunerScanHardware> hardware_;
  std::unique_ptr<ChannelScanner> scanner_;
};

}  // namespace brisk
