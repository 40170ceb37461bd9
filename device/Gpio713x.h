#pragma once

#include <cstdint>

#include "device/DevicePropertyBus.h"

namespace brisk {

// The GPIO sequences of the 713x cards, through their chip registers.
class Gpio713x {
 public:
  Gpio713x(DevicePropertyBus& bus, Clock& clock = SystemClock()) : bus_(bus), clock_(clock) {}
  HRESULT GpioWrite(uint32_t value, uint32_t mode);
  // As GpioWrite, pausing ms before the last register write.
  HRESULT GpioWriteWait(uint32_t value, uint32_t mode, uint32_t ms);
  HRESULT GpioRead(uint32_t* value);

 private:
  DevicePropertyBus& bus_;
  Clock& clock_;
};

}  // namespace brisk
