#pragma once

#include <cstdint>
#include <vector>

#include "platform/EventLoop.h"

namespace brisk {

// What the channel code needs of the capture device: tuning, the channel
// scanner and the video standard.
class ChannelDevice {
 public:
  virtual ~ChannelDevice() = default;

  // A capture device is open.
  virtual bool IsOpen() const = 0;
  virtual bool Tune(int32_t kHz) = 0;
  // Hands the scanner its table (MHz); the device's answer.
  virtual bool SetScanList(const std::vector<float>& mhz) = 0;
  // Starts the scanner; it posts its steps and its end to target.
  virtual bool StartScanner(bool autoMode, EventLoop& loop, TargetId target) = 0;
  // Asks the scanner to end and drops it; its end message still comes.
  virtual void StopScanner() = 0;
  // The video standard flags the device takes, as a mask.
  virtual int32_t AvailableStandards() = 0;
  virtual bool SetStandard(int32_t standard) = 0;
};

}  // namespace brisk
