#pragma once

#include <cstdint>
#include <vector>

#include "device/I2cBus.h"
#include "device/TunerModels.h"

namespace brisk {

// A PLL tuner on a card's I2C bus.
class TunerDriver {
 public:
  TunerDriver(const TunerModelParams& model, I2cBus* bus) : model_(model), bus_(bus) {}

  // One 5-byte write: address, divider high and low, control, band.
  bool SetTvFrequency(int32_t kHz);
  bool SetRadioFrequency(int32_t kHz);
  // The frequency-error reading (status & 7) of a locked tuner; false when
  // the read fails or the PLL is not locked.
  bool ReadTunerStatus(uint8_t* reading);
  bool ReadRadioStatus(uint8_t* reading) { return ReadTunerStatus(reading); }
  bool IsTvCentred();
  bool IsRadioCentred();
  void FrequencyRange(int32_t* minFreq, int32_t* maxFreq) const;

  // The bytes SetTvFrequency / SetRadioFrequency send.
  std::vector<uint8_t> TvBytes(int32_t kHz) const;
  std::vector<uint8_t> RadioBytes(int32_t kHz) const;

  const TunerModelParams& model() const { return model_; }
  TunerModelParams& model() { return model_; }

 private:
  bool Write(std::vector<uint8_t> bytes);

  TunerModelParams model_;
  I2cBus* bus_;
};

// Sets the model's read and write addresses from the addresses that
// answered on the bus (the EEPROM's two already struck out). False when
// none was left (the defaults 0xC1 / 0xC0 are set then).
bool AssignTunerAddresses(const std::vector<uint8_t>& answering, TunerModelParams* model);

// The 8-bit addresses 0 to 255 that answer on the bus, without the EEPROM's.
std::vector<uint8_t> ScanBus(I2cBus* bus, uint8_t eepromAddress);

}  // namespace brisk
