/*
 * Carries I2C byte and block transfers, GPIO access and chip-register access as get and set
 * exchanges on one device property set. Each call builds a zeroed buffer whose first 24 bytes are
 * the property header, with the payload after them. Attach must succeed first: every exchange
 * returns E_FAIL while no property-set interface is held. Exchange serializes all calls through
 * either a recursive local mutex or a named system lock, chosen at construction, and Hold lets a
 * caller keep that lock across several calls.
 */
#include "device/DevicePropertyBus.h"

#include <cstring>
#include <vector>

namespace brisk {
namespace {

constexpr uint32_t kHeader = 24;  // the property header before every payload
constexpr uint32_t kLockWaitMs = 1000;
constexpr uint32_t kGpioSettleMs = 100;

void PutU32(uint8_t* at, uint32_t v) {
  std::memcpy(at, &v, 4);
}
uint32_t GetU32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

}  // namespace

// The named lock exists only in kGpioNamed mode, and Hold and Exchange dereference gpioLock_ only
// in that mode.
DevicePropertyBus::DevicePropertyBus(Lock lock, Clock& clock) : lockKind_(lock), clock_(clock) {
  if (lock == Lock::kGpioNamed) {
    gpioLock_ = std::make_unique<NamedLock>("GPIO_LOCK");
  }
}

// The local lock is recursive, so exchanges inside a Hold can lock it again on the same thread.
DevicePropertyBus::Hold::Hold(DevicePropertyBus& bus) : bus_(bus), held_(true) {
  if (bus_.lockKind_ == Lock::kGpioNamed) {
    held_ = bus_.gpioLock_->Wait(kLockWaitMs);
  } else {
    bus_.localLock_.lock();
  }
}

DevicePropertyBus::Hold::~Hold() {
  if (bus_.lockKind_ == Lock::kGpioNamed) {
    // A named-lock wait that timed out is not released.
    if (held_) {
      bus_.gpioLock_->Release();
    }
  } else {
    bus_.localLock_.unlock();
  }
}

HRESULT DevicePropertyBus::Attach(BaseFilter* filter) {
  if (filter == nullptr) {
    return E_POINTER;
  }
  set_ = Query<IKsPropertySet>(filter);
  return set_ != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT DevicePropertyBus::Exchange(uint32_t id, bool get, uint8_t* buffer, uint32_t instanceSize,
                                    uint32_t dataSize) {
  if (set_ == nullptr) {
    return E_FAIL;
  }
  auto exchange = [&] {
    uint32_t returned = 0;
    // The same buffer serves as property instance and as data, so a get overwrites the request
    // bytes with the reply.
    return get ? set_->Get(kDevicePropertySet, id, buffer, instanceSize, buffer, dataSize,
                           &returned)
               : set_->Set(kDevicePropertySet, id, buffer, instanceSize, buffer, dataSize);
  };
  if (lockKind_ == Lock::kGpioNamed) {
    NamedLockGuard guard(*gpioLock_, kLockWaitMs);
    return guard.held() ? exchange() : E_FAIL;
  }
  std::lock_guard guard(localLock_);
  return exchange();
}

HRESULT DevicePropertyBus::SetByte(uint8_t value) {
  uint8_t buffer[48] = {};
  // The payload byte sits right after the 24-byte header. The instance size covers only the
  // header, and the data size covers all 48 bytes.
  buffer[kHeader] = value;
  return Exchange(1, false, buffer, 24, 48);
}

HRESULT DevicePropertyBus::SetAux(uint32_t value) {
  uint8_t buffer[48] = {};
  buffer[kHeader] = static_cast<uint8_t>(value);
  return Exchange(3, false, buffer, 24, 48);
}

HRESULT DevicePropertyBus::ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) {
  if (set_ == nullptr) {
    return E_FAIL;
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  if (subAddress < 0) {
    return E_INVALIDARG;
  }
  uint8_t buffer[56] = {};
  // The device address goes at byte 24 and the sub-address as a 32-bit word at bytes 28..31. The
  // read byte comes back at 32, just past the 32-byte instance.
  buffer[24] = address8;
  PutU32(buffer + 28, static_cast<uint32_t>(subAddress));
  HRESULT hr = Exchange(2, true, buffer, 32, 56);
  if (Succeeded(hr)) {
    *out = buffer[32];
  }
  return hr;
}

HRESULT DevicePropertyBus::WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) {
  if (set_ == nullptr) {
    return E_FAIL;
  }
  if (subAddress < 0) {
    return E_INVALIDARG;
  }
  uint8_t buffer[56] = {};
  buffer[24] = address8;
  PutU32(buffer + 28, static_cast<uint32_t>(subAddress));
  buffer[32] = value;
  return Exchange(2, false, buffer, 32, 56);
}

HRESULT DevicePropertyBus::ReadBlock(uint8_t* buffer, int32_t length) {
  if (set_ == nullptr) {
    return E_FAIL;
  }
  if (buffer == nullptr) {
    return E_POINTER;
  }
  // A block transfer carries up to 256 bytes starting where the header ends. Its length word sits
  // at 280 = 24 + 256, which is the end of the instance; for length 3 the payload fills bytes
  // 24..26.
  if (length < 1 || length > 256) {
    return E_INVALIDARG;
  }
  std::vector<uint8_t> block(304, 0);
  std::memcpy(block.data() + kHeader, buffer, static_cast<size_t>(length));
  // Bit 0 of the first payload byte gives the direction: set here for a read, cleared by
  // WriteBlock. The caller's other bytes go out as given, and a successful read copies length
  // bytes back over buffer.
  block[kHeader] |= 0x01;  // read
  PutU32(block.data() + 280, static_cast<uint32_t>(length));
  HRESULT hr = Exchange(6, true, block.data(), 280, 304);
  if (Succeeded(hr)) {
    std::memcpy(buffer, block.data() + kHeader, static_cast<size_t>(length));
  }
  return hr;
}

HRESULT DevicePropertyBus::WriteBlock(uint8_t* buffer, int32_t length) {
  if (set_ == nullptr) {
    return E_FAIL;
  }
  if (buffer == nullptr) {
    return E_POINTER;
  }
  // A write needs at least two bytes, one more than a read.
  if (length < 2 || length > 256) {
    return E_INVALIDARG;
  }
  std::vector<uint8_t> block(304, 0);
  std::memcpy(block.data() + kHeader, buffer, static_cast<size_t>(length));
  block[kHeader] &= 0xFE;  // write
  PutU32(block.data() + 280, static_cast<uint32_t>(length));
  return Exchange(6, false, block.data(), 280, 304);
}

HRESULT DevicePropertyBus::ReadIdentity(uint16_t* first, uint16_t* second) {
  if (first == nullptr || second == nullptr) {
    return E_POINTER;
  }
  uint8_t buffer[48] = {};
  HRESULT hr = Exchange(0, true, buffer, 24, 48);
  if (Succeeded(hr)) {
    std::memcpy(first, buffer + 24, 2);
    std::memcpy(second, buffer + 26, 2);
  }
  return hr;
}

HRESULT DevicePropertyBus::GetGpio(uint32_t* value) {
  if (value == nullptr) {
    return E_POINTER;
  }
  uint8_t buffer[48] = {};
  // The word at 24 is filled before the get, and the GPIO value is read back from 28.
  PutU32(buffer + 24, 0x0FFFFFFF);
  HRESULT hr = Exchange(4, true, buffer, 24, 48);
  if (Succeeded(hr)) {
    *value = GetU32(buffer + 28);
  }
  return hr;
}

HRESULT DevicePropertyBus::SetGpio(uint32_t value, uint32_t mask) {
  uint8_t buffer[48] = {};
  PutU32(buffer + 24, mask);
  PutU32(buffer + 28, value);
  HRESULT hr = Exchange(4, false, buffer, 24, 48);
  clock_.SleepMs(kGpioSettleMs);
  return hr;
}

HRESULT DevicePropertyBus::ReadChipRegister(uint32_t address, uint32_t* value) {
  if (value == nullptr) {
    return E_POINTER;
  }
  uint8_t buffer[48] = {};
  // The register address goes at 24 and the value at 28, in both directions.
  PutU32(buffer + 24, address);
  HRESULT hr = Exchange(5, true, buffer, 24, 48);
  if (Succeeded(hr)) {
    *value = GetU32(buffer + 28);
  }
  return hr;
}

HRESULT DevicePropertyBus::WriteChipRegister(uint32_t address, uint32_t value) {
  uint8_t buffer[48] = {};
  PutU32(buffer + 24, address);
  PutU32(buffer + 28, value);
  return Exchange(5, false, buffer, 24, 48);
}

}  // namespace brisk
