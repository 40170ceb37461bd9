/*
 * Reads a card's region letter and tuner model from its EEPROM over any I2cBus.
 */
#include "device/DeviceIdentity.h"

#include <cstring>

namespace brisk {

bool ReadDeviceIdentity(I2cBus& bus, uint8_t eepromAddress, DeviceIdentity* identity) {
  uint8_t region = 0;
  if (Failed(bus.ReadByte(eepromAddress, 0x20, &region))) {
    return false;
  }
  // The region != 0 test is needed because strchr also finds the terminating NUL.
  identity->region =
      std::strchr("AGLPTX", region) != nullptr && region != 0 ? static_cast<char>(region) : 'N';
  uint8_t model = 0;
  // If this read fails, model stays 0 and so becomes 4.
  bus.ReadByte(eepromAddress, 0x21, &model);
  identity->tunerModel = (model == 0 || model == 0xFF) ? 4 : model;
  return true;
}

}  // namespace brisk
