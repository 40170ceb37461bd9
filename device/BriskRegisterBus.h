#pragma once

#include <mutex>

#include "device/EncoderControl.h"
#include "device/I2cBus.h"

namespace brisk {

// The Brisk box's I2C bus, through the encoder's register access
// (property 20). 8-bit address 0x40 is the encoder chip itself, read as
// bus address 33 with mode 1; other reads use mode 3, byte writes mode 2,
// plain receives mode 33, and 5-byte blocks (address, register high and
// low, value high and low) the 16-bit register write, mode 10.
class BriskRegisterBus final : public I2cBus {
 public:
  HRESULT Attach(BaseFilter* filter) override;
  HRESULT SetByte(uint8_t) override { return E_NOTIMPL; }
  HRESULT ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) override;
  HRESULT WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) override;
  HRESULT ReadBlock(uint8_t* buffer, int32_t length) override;
  HRESULT WriteBlock(uint8_t* buffer, int32_t length) override;
  HRESULT SetAux(uint32_t) override { return E_NOTIMPL; }
  HRESULT Receive(uint8_t address8, uint8_t* out) override;

  static uint32_t BusAddress(uint8_t address8) { return (address8 >> 1) & 0x7F; }
  // The transport's lock, for other register access of the same device.
  std::mutex& lock() { return lock_; }

 private:
  std::mutex lock_;
  BaseFilter* filter_ = nullptr;
};

}  // namespace brisk
