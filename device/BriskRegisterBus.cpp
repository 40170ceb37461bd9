/*
 * Maps the bus interface onto the encoder's register reads and writes of the attached filter; no
 * start or stop conditions are sent. Each call is one register access through a temporary
 * EncoderControl made while lock_ is held. Attach must succeed first, or every transfer returns
 * E_FAIL.
 */
#include "device/BriskRegisterBus.h"

namespace brisk {
namespace {

constexpr uint8_t kModeChipRead = 1;
constexpr uint8_t kModeByteWrite = 2;
constexpr uint8_t kModeByteRead = 3;
constexpr uint8_t kModeWord = 10;
constexpr uint8_t kModeReceive = 33;
constexpr uint8_t kChipAddress8 = 0x40;
constexpr uint32_t kChipBusAddress = 33;

}  // namespace

HRESULT BriskRegisterBus::Attach(BaseFilter* filter) {
  if (filter == nullptr) {
    return E_POINTER;
  }
  if (Query<IKsPropertySet>(filter) == nullptr) {
    return E_NOINTERFACE;
  }
  filter_ = filter;
  return S_OK;
}

HRESULT BriskRegisterBus::ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) {
  if (filter_ == nullptr) {
    return E_FAIL;
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  if (subAddress < 0) {
    return E_INVALIDARG;
  }
  // Example: address 0x40 reads bus address 33 with mode 1, while 0x88 reads bus address 0x44 with
  // mode 3; only the reply's low byte reaches *out.
  const bool chip = address8 == kChipAddress8;
  uint32_t value = 0;
  std::lock_guard lock(lock_);
  if (!EncoderControl(filter_).ReadRegister(chip ? kChipBusAddress : BusAddress(address8),
                                            chip ? kModeChipRead : kModeByteRead,
                                            static_cast<uint32_t>(subAddress), &value)) {
    return E_FAIL;
  }
  *out = static_cast<uint8_t>(value);
  return S_OK;
}

HRESULT BriskRegisterBus::WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) {
  if (filter_ == nullptr) {
    return E_FAIL;
  }
  if (subAddress < 0) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  return EncoderControl(filter_).WriteRegister(BusAddress(address8), kModeByteWrite,
                                               static_cast<uint32_t>(subAddress), value)
             ? S_OK
             : E_FAIL;
}

HRESULT BriskRegisterBus::Receive(uint8_t address8, uint8_t* out) {
  if (filter_ == nullptr) {
    return E_FAIL;
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  uint32_t value = 0;
  std::lock_guard lock(lock_);
  if (!EncoderControl(filter_).ReadRegister(BusAddress(address8), kModeReceive, 0, &value)) {
    return E_FAIL;
  }
  *out = static_cast<uint8_t>(value);
  return S_OK;
}

HRESULT BriskRegisterBus::ReadBlock(uint8_t* buffer, int32_t length) {
  if (filter_ == nullptr) {
    return E_FAIL;
  }
  if (buffer == nullptr) {
    return E_POINTER;
  }
  if (length < 1) {
    return E_INVALIDARG;
  }
  // Each byte is a separate receive from buffer[0]'s device, locked per byte, so other register
  // access may come between bytes. Holding lock_ here would deadlock, since Receive locks the same
  // non-recursive mutex.
  for (int32_t i = 1; i < length; ++i) {
    HRESULT hr = Receive(buffer[0] | 0x01, &buffer[i]);
    if (Failed(hr)) {
      return hr;
    }
  }
  return S_OK;
}

HRESULT BriskRegisterBus::WriteBlock(uint8_t* buffer, int32_t length) {
  if (filter_ == nullptr) {
    return E_FAIL;
  }
  if (buffer == nullptr) {
    return E_POINTER;
  }
  if (length < 2) {
    return E_INVALIDARG;
  }
  // The three bytes are address, sub-address and value. WriteByte takes the lock itself, so this
  // returns before locking.
  if (length == 3) {
    return WriteByte(buffer[0], buffer[1], buffer[2]);
  }
  if (length != 5) {
    return E_INVALIDARG;  // the register access has no other block form
  }
  // Example: {0x88, 0x01, 0x23, 0x45, 0x67} writes register 0x0123 with 0x4567 to bus address 0x44
  // in mode 10.
  const uint32_t reg = static_cast<uint32_t>(buffer[1]) << 8 | buffer[2];
  const uint32_t value = static_cast<uint32_t>(buffer[3]) << 8 | buffer[4];
  std::lock_guard lock(lock_);
  return EncoderControl(filter_).WriteRegister(BusAddress(buffer[0]), kModeWord, reg, value)
             ? S_OK
             : E_FAIL;
}

}  // namespace brisk
