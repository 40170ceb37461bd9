/*
 * Drives an I2C bus one bus step at a time through synchronous device control on the attached
 * filter: each start, stop, written byte or read byte is one property round trip. Attach must
 * succeed before anything else. Each public transfer then holds lock_ for its whole sequence, so
 * the start, address, data and stop of two callers never interleave. Finish sends the stop after
 * every sequence that got past the argument checks.
 */
#include "device/BitLevelBus.h"

#include <array>
#include <cstring>
#include <vector>

namespace brisk {
namespace {

constexpr uint32_t kFlagGet = 1;
constexpr uint32_t kFlagSet = 2;
// The time allowed per byte of a block read, so a 3-byte read may take at most 600 ms in all.
constexpr uint64_t kMsPerByte = 200;
constexpr size_t kMaxRequest = 512;  // the largest request, 328 bytes, fits

}  // namespace

HRESULT BitLevelBus::Attach(BaseFilter* filter) {
  if (filter == nullptr) {
    return E_POINTER;
  }
  control_ = Query<IKsDeviceControl>(filter);
  return control_ != nullptr ? S_OK : E_NOINTERFACE;
}

// Sends the property as a set, then gets it back into the same buffer, so after the loop offset 24
// holds the device's reply rather than the value sent. The buffer starts zeroed, so bytes 28 up to
// size go out as zero. A failed set returns at once without the get. Example: PutByte(0x5A) sends
// value 0x15A and reads the acknowledgement back from offset 24.
HRESULT BitLevelBus::Control(uint32_t id, uint32_t size, uint32_t value, uint32_t* result) {
  // The request carries the set, id, flags and value in its first 28 bytes.
  std::array<uint8_t, kMaxRequest> buffer{};
  if (control_ == nullptr) {
    return E_POINTER;
  }
  if (size < 28 || size > buffer.size()) {
    return E_INVALIDARG;
  }
  std::memcpy(buffer.data(), &kBitBusPropertySet, 16);
  std::memcpy(buffer.data() + 16, &id, 4);
  std::memcpy(buffer.data() + 24, &value, 4);
  for (uint32_t flags : {kFlagSet, kFlagGet}) {
    std::memcpy(buffer.data() + 20, &flags, 4);
    uint32_t returned = 0;
    HRESULT hr = control_->KsSynchronousDeviceControl(IOCTL_KS_PROPERTY, buffer.data(), size,
                                                      buffer.data(), size, &returned);
    if (Failed(hr)) {
      return hr;
    }
  }
  if (result != nullptr) {
    std::memcpy(result, buffer.data() + 24, 4);
  }
  return S_OK;
}

// A byte counts as written only when the reply is 1; any other reply gives E_FAIL even though both
// control calls succeeded.
HRESULT BitLevelBus::PutByte(uint8_t value) {
  uint32_t ack = 0;
  HRESULT hr = Control(2, 328, kWrite | value, &ack);
  return Failed(hr) ? hr : (ack == 1 ? S_OK : E_FAIL);
}

HRESULT BitLevelBus::GetByte(uint8_t* value) {
  uint32_t read = 0;
  HRESULT hr = Control(2, 328, kRead, &read);
  if (Succeeded(hr)) {
    *value = static_cast<uint8_t>(read);
  }
  return hr;
}

HRESULT BitLevelBus::SelectRegister(uint8_t address8, uint8_t subAddress) {
  HRESULT hr = Condition(kStart);
  if (Succeeded(hr)) {
    hr = PutByte(address8 & 0xFE);
  }
  if (Succeeded(hr)) {
    hr = PutByte(subAddress);
  }
  return hr;
}

HRESULT BitLevelBus::Finish(HRESULT hr) {
  const HRESULT stop = Condition(kStop);  // the bus is released whatever happened
  return Failed(hr) ? hr : stop;
}

// The write phase selects the register, then a repeated start follows without a stop, then the
// address with its low bit set reads one byte. For address 0xA0 the bus sees start, 0xA0,
// sub-address, start, 0xA1, the byte, stop. subAddress is cut to its low byte.
HRESULT BitLevelBus::ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) {
  if (control_ == nullptr) {
    return E_FAIL;
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  if (subAddress < 0) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  HRESULT hr = SelectRegister(address8, static_cast<uint8_t>(subAddress));
  if (Succeeded(hr)) {
    hr = Condition(kStart);
  }
  if (Succeeded(hr)) {
    hr = PutByte(address8 | 0x01);
  }
  if (Succeeded(hr)) {
    hr = GetByte(out);
  }
  return Finish(hr);
}

HRESULT BitLevelBus::WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) {
  if (control_ == nullptr) {
    return E_FAIL;
  }
  if (subAddress < 0) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  HRESULT hr = SelectRegister(address8, static_cast<uint8_t>(subAddress));
  if (Succeeded(hr)) {
    hr = PutByte(value);
  }
  return Finish(hr);
}

// buffer[0] holds the device address, and the bytes read land in buffer[1] to buffer[length-1];
// length 1 only addresses the device. The timing covers the whole sequence including the stop, and
// it is checked only when the bus itself succeeded.
HRESULT BitLevelBus::ReadBlock(uint8_t* buffer, int32_t length) {
  if (control_ == nullptr) {
    return E_FAIL;
  }
  if (buffer == nullptr) {
    return E_POINTER;
  }
  if (length < 1) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  const uint64_t began = clock_.MonotonicMs();
  HRESULT hr = Condition(kStart);
  if (Succeeded(hr)) {
    hr = PutByte(buffer[0] | 0x01);
  }
  for (int32_t i = 1; i < length && Succeeded(hr); ++i) {
    hr = GetByte(&buffer[i]);
  }
  hr = Finish(hr);
  if (Succeeded(hr) && clock_.MonotonicMs() - began > kMsPerByte * static_cast<uint64_t>(length)) {
    return E_FAIL;  // the bus is too slow to trust
  }
  return hr;
}

// buffer[0] is sent with its low bit cleared and each later byte follows in order; the first
// unacknowledged byte ends the loop, and Finish still sends the stop.
HRESULT BitLevelBus::WriteBlock(uint8_t* buffer, int32_t length) {
  if (control_ == nullptr) {
    return E_FAIL;
  }
  if (buffer == nullptr) {
    return E_POINTER;
  }
  if (length < 2) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  HRESULT hr = Condition(kStart);
  if (Succeeded(hr)) {
    hr = PutByte(buffer[0] & 0xFE);
  }
  for (int32_t i = 1; i < length && Succeeded(hr); ++i) {
    hr = PutByte(buffer[i]);
  }
  return Finish(hr);
}

}  // namespace brisk
