#pragma once

#include <memory>
#include <mutex>

#include "device/I2cBus.h"
#include "graph/Interfaces.h"
#include "platform/Clock.h"
#include "platform/NamedLock.h"

namespace brisk {

// The device property set of the PCI and USB capture devices.
inline constexpr Guid kDevicePropertySet =
    Guid::FromString("{FC8FACFF-0293-4CE3-8594-4F638CCD6BB0}");

// The I2C bus over the device property set. Each exchange holds the bus
// lock: the object's own lock, or, for the Conexant cards, the system-wide
// "GPIO_LOCK" (1000 ms at most; E_FAIL when not obtained), which also
// guards the GPIO word.
class DevicePropertyBus final : public I2cBus {
 public:
  enum class Lock { kLocal, kGpioNamed };
  explicit DevicePropertyBus(Lock lock = Lock::kLocal, Clock& clock = SystemClock());

  HRESULT Attach(BaseFilter* filter) override;
  HRESULT SetByte(uint8_t value) override;
  HRESULT ReadByte(uint8_t address8, int32_t subAddress, uint8_t* out) override;
  HRESULT WriteByte(uint8_t address8, int32_t subAddress, uint8_t value) override;
  HRESULT ReadBlock(uint8_t* buffer, int32_t length) override;
  HRESULT WriteBlock(uint8_t* buffer, int32_t length) override;
  HRESULT SetAux(uint32_t value) override;

  // Property 0: the two identity words.
  HRESULT ReadIdentity(uint16_t* first, uint16_t* second);
  // Property 4: the GPIO word.
  HRESULT GetGpio(uint32_t* value);
  // Writes the GPIO bits under mask, then waits 100 ms, also on failure.
  HRESULT SetGpio(uint32_t value, uint32_t mask);
  // Property 5: a chip register.
  HRESULT ReadChipRegister(uint32_t address, uint32_t* value);
  HRESULT WriteChipRegister(uint32_t address, uint32_t value);

  // Holds the bus lock across a sequence of exchanges (the GPIO
  // sequences); the exchanges inside take it again. held() is false when
  // the named lock could not be had.
  class Hold {
   public:
    explicit Hold(DevicePropertyBus& bus);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool held() const { return held_; }

   private:
    DevicePropertyBus& bus_;
    bool held_;
  };

 private:
  // One property exchange of buffer (instance size and data size) under the
  // bus lock; get fills buffer.
  HRESULT Exchange(uint32_t id, bool get, uint8_t* buffer, uint32_t instanceSize,
                   uint32_t dataSize);

  Lock lockKind_;
  Clock& clock_;
  std::recursive_mutex localLock_;
  std::unique_ptr<NamedLock> gpioLock_;
  IKsPropertySet* set_ = nullptr;
};

}  // namespace brisk
