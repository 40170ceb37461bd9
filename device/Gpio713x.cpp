/*
 * Drives the 713x cards' GPIO through a control register and a data register, with each sequence
 * run under a single hold of the property bus.
 */
#include "device/Gpio713x.h"

namespace brisk {
namespace {

constexpr uint32_t kControl = 0x1B0;
constexpr uint32_t kData = 0x1B4;
constexpr uint32_t kLatch = 0x80000000;
constexpr uint32_t kIdle = 0x3000;

}  // namespace

HRESULT Gpio713x::GpioWrite(uint32_t value, uint32_t mode) {
  return GpioWriteWait(value, mode, 0);
}

// Writes control = mode, then mode with the latch bit, then the data value, then an optional
// pause, then latch | idle. Each step runs only when the one before it succeeded, and the first
// failure's result is returned.
HRESULT Gpio713x::GpioWriteWait(uint32_t value, uint32_t mode, uint32_t ms) {
  // The whole sequence is one transaction of the bus.
  DevicePropertyBus::Hold hold(bus_);
  if (!hold.held()) {
    return E_FAIL;
  }
  HRESULT hr = bus_.WriteChipRegister(kControl, mode);
  if (Succeeded(hr)) {
    hr = bus_.WriteChipRegister(kControl, mode | kLatch);
  }
  if (Succeeded(hr)) {
    hr = bus_.WriteChipRegister(kData, value);
  }
  // When ms is 0, GpioWrite makes no clock call.
  if (Succeeded(hr) && ms > 0) {
    clock_.SleepMs(ms);
  }
  if (Succeeded(hr)) {
    hr = bus_.WriteChipRegister(kControl, kLatch | kIdle);
  }
  return hr;
}

// The data register is read only after both control writes succeed; on an earlier failure *value
// is left unchanged.
HRESULT Gpio713x::GpioRead(uint32_t* value) {
  DevicePropertyBus::Hold hold(bus_);
  if (!hold.held()) {
    return E_FAIL;
  }
  HRESULT hr = bus_.WriteChipRegister(kControl, kIdle);
  if (Succeeded(hr)) {
    hr = bus_.WriteChipRegister(kControl, kLatch | kIdle);
  }
  if (Succeeded(hr)) {
    hr = bus_.ReadChipRegister(kData, value);
  }
  return hr;
}

}  // namespace brisk
