#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "drivers/virtual/BoxConfig.h"
#include "drivers/virtual/VirtualTuner.h"

namespace brisk {

// The box's I2C bus: the identity EEPROM and, on a box with a tuner, the PLL
// tuner. Addresses are 7-bit. A transfer to an address where no device sits
// is not acknowledged (false), which is how a bus scan finds the devices.
class VirtualBus {
 public:
  static constexpr uint8_t kEepromAddress = 0x51;  // 8-bit 0xA2
  static constexpr uint8_t kRegionOffset = 0x20;
  static constexpr uint8_t kTunerModelOffset = 0x21;

  explicit VirtualBus(const BoxConfig& config);

  // One write transfer: the bytes after the address byte.
  bool Write(uint8_t address7, const uint8_t* bytes, size_t count);
  // One read transfer of a byte (a receive without sub-address).
  bool Read(uint8_t address7, uint8_t* value);
  bool HasDevice(uint8_t address7) const;

  VirtualTuner* tuner() { return tuner_ ? &*tuner_ : nullptr; }
  const VirtualTuner* tuner() const { return tuner_ ? &*tuner_ : nullptr; }

 private:
  std::array<uint8_t, 256> eeprom_{};
  uint8_t eepromPointer_ = 0;
  std::optional<VirtualTuner> tuner_;
  const std::vector<Station>* stations_;
};

}  // namespace brisk
