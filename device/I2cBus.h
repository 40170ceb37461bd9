#pragma once

#include <cstdint>

#include "graph/BaseFilter.h"
#include "graph/Result.h"

namespace brisk {

// A capture card's I2C bus. Addresses are 8-bit (the 7-bit address shifted
// left, bit 0 the read flag). Each transport checks its arguments before it
// touches the device: E_FAIL without a device, E_POINTER without a buffer,
// E_INVALIDARG for a negative sub-address or a too short block.
class I2cBus {
 public:
  virtual ~I2cBus() = default;
  // Takes the property interface from the capture filter.
  virtual HRESULT Attach(BaseFilter* filter) = 0;
  virtual HRESULT SetByte(uint8_t value) = 0;
  virtual HRESULT ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) = 0;
  virtual HRESULT WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) = 0;
  // buffer[0] is the 8-bit address; the rest the bytes read (length - 1).
  virtual HRESULT ReadBlock(uint8_t* buffer, int32_t length) = 0;
  // buffer[0] is the 8-bit address; the rest the bytes written.
  virtual HRESULT WriteBlock(uint8_t* buffer, int32_t length) = 0;
  virtual HRESULT SetAux(uint32_t value) = 0;

  // One byte received from a device without a sub-address.
  virtual HRESULT Receive(uint8_t address8, uint8_t* out) {
    uint8_t buffer[2] = {address8, 0};
    HRESULT hr = ReadBlock(buffer, 2);
    if (Succeeded(hr) && out != nullptr) {
      *out = buffer[1];
    }
    return out == nullptr ? E_POINTER : hr;
  }
  // True when a device answers at the address.
  virtual bool Probe(uint8_t address8) {
    uint8_t value = 0;
    return Succeeded(Receive(address8, &value));
  }
};

}  // namespace brisk
