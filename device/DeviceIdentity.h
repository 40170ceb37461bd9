#pragma once

#include <cstdint>

#include "device/I2cBus.h"

namespace brisk {

// What a card's EEPROM says about it.
struct DeviceIdentity {
  char region = 'N';  // 'A', 'G', 'L', 'P', 'T', 'X', else 'N'
  int tunerModel = 0;
};

inline constexpr uint8_t kEepromAddress = 0xA0;
inline constexpr uint8_t kBriskEepromAddress = 0xA2;

// Reads byte 0x20 (region letter) and 0x21 (tuner model code; 0 and 0xFF
// mean model 4). False when the first read fails.
bool ReadDeviceIdentity(I2cBus& bus, uint8_t eepromAddress, DeviceIdentity* identity);

}  // namespace brisk
