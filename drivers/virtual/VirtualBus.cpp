/*
 * Simulates the box's I2C bus, sending each transfer by its 7-bit address either to a 256-byte
 * EEPROM image or, when the box is configured with one, to the tuner. The constructor writes the
 * signature, region and tuner-model bytes into the image. An EEPROM write sets a byte pointer.
 * Each later EEPROM read returns the byte at that pointer and advances it.
 */
#include "drivers/virtual/VirtualBus.h"

#include <cstring>

namespace brisk {

// stations_ keeps a pointer into config, so config must outlive the bus.
VirtualBus::VirtualBus(const BoxConfig& config) : stations_(&config.stations) {
  eeprom_.fill(0xFF);
  // A header with the product name, as written at the factory.
  constexpr char kSignature[] = "Halvard Brisk";
  // Subtracting 1 leaves out the terminating NUL, so only the characters are stored.
  std::memcpy(eeprom_.data(), kSignature, sizeof kSignature - 1);
  eeprom_[kRegionOffset] = static_cast<uint8_t>(config.region);
  eeprom_[kTunerModelOffset] = config.tunerModel;
  if (config.hasTuner) {
    tuner_.emplace(FindTunerModel(config.tunerModel));
  }
}

bool VirtualBus::HasDevice(uint8_t address7) const {
  return address7 == kEepromAddress || (tuner_ && address7 == tuner_->address7());
}

bool VirtualBus::Write(uint8_t address7, const uint8_t* bytes, size_t count) {
  if (address7 == kEepromAddress) {
    // The first byte sets the word address; the rest are stored from there.
    if (count > 0) {
      // The pointer is 8-bit over a 256-entry array, so it wraps instead of overrunning: writing
      // {0xFF, a, b} stores a at 0xFF and b at 0x00.
      eepromPointer_ = bytes[0];
      for (size_t i = 1; i < count; ++i) {
        eeprom_[eepromPointer_++] = bytes[i];
      }
    }
    // An empty write is still acknowledged and leaves the pointer where it was.
    return true;
  }
  if (tuner_ && address7 == tuner_->address7()) {
    tuner_->Write(bytes, count);
    return true;
  }
  return false;
}

bool VirtualBus::Read(uint8_t address7, uint8_t* value) {
  if (address7 == kEepromAddress) {
    *value = eeprom_[eepromPointer_++];
    return true;
  }
  if (tuner_ && address7 == tuner_->address7()) {
    *value = tuner_->Status(*stations_);
    return true;
  }
  return false;
}

}  // namespace brisk
