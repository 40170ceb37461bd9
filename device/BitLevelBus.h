#pragma once

#include <mutex>

#include "device/I2cBus.h"
#include "graph/Guid.h"
#include "platform/Clock.h"

namespace brisk {

inline constexpr Guid kBitBusPropertySet =
    Guid::FromString("{C44A1A10-0A37-11D2-8328-006097BA83AB}");
inline constexpr uint32_t IOCTL_KS_PROPERTY = 0x2F0003;

// Synchronous device control on a capture device's handle.
class IKsDeviceControl {
 public:
  static constexpr Guid kIid = Guid::FromString("{28F54685-06FD-11D2-B27A-00A0C9223196}");
  virtual ~IKsDeviceControl() = default;
  virtual HRESULT KsSynchronousDeviceControl(uint32_t ioctl, void* in, uint32_t inLength, void* out,
                                             uint32_t outLength, uint32_t* returned) = 0;
};

// The bit-level I2C bus of the cards without an I2C property. Property 4
// (120-byte buffer) carries the bus conditions, property 2 (328-byte
// buffer) one byte; each goes out as a set with the value at offset 24 and
// comes back as a get into the same buffer.
//   property 4 value: 1 start, 2 stop
//   property 2 value: 0x100 | byte to write (back: 1 when acknowledged),
//                     0x200 to read a byte (back: the byte)
class BitLevelBus final : public I2cBus {
 public:
  static constexpr uint32_t kStart = 1;
  static constexpr uint32_t kStop = 2;
  static constexpr uint32_t kWrite = 0x100;
  static constexpr uint32_t kRead = 0x200;

  explicit BitLevelBus(Clock& clock = SystemClock()) : clock_(clock) {}

  HRESULT Attach(BaseFilter* filter) override;
  HRESULT SetByte(uint8_t) override { return E_NOTIMPL; }
  HRESULT ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) override;
  HRESULT WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) override;
  // E_FAIL when the block took longer than 200 ms per byte.
  HRESULT ReadBlock(uint8_t* buffer, int32_t length) override;
  HRESULT WriteBlock(uint8_t* buffer, int32_t length) override;
  HRESULT SetAux(uint32_t) override { return E_NOTIMPL; }

 private:
  HRESULT Control(uint32_t id, uint32_t size, uint32_t value, uint32_t* result);
  HRESULT Condition(uint32_t which) { return Control(4, 120, which, nullptr); }
  HRESULT PutByte(uint8_t value);
  HRESULT GetByte(uint8_t* value);
  // Start, the address for writing, the sub-address.
  HRESULT SelectRegister(uint8_t address8, uint8_t subAddress);
  // Stop; the first failure of the sequence wins.
  HRESULT Finish(HRESULT hr);

  Clock& clock_;
  std::mutex lock_;
  IKsDeviceControl* control_ = nullptr;
};

}  // namespace brisk
