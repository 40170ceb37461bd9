#pragma once

#include <array>
#include <cstdint>

namespace brisk {

// The electrical facts of one PLL tuner model, as its EEPROM code names it:
// tuning range, band splits, intermediate frequencies, bus addresses and the
// order in which the status byte reports the frequency error. kHz.
struct TunerModel {
  uint8_t code = 0;
  const char* name = "";
  int32_t minKHz = 48250;
  int32_t maxKHz = 863250;
  int32_t lowMidSplitKHz = 170000;
  int32_t midHighSplitKHz = 450000;
  int32_t tvIfKHz = 38900;
  uint8_t bandLow = 0x01;
  uint8_t bandMid = 0x02;
  uint8_t bandHigh = 0x08;
  uint8_t tvControl = 0xCE;
  uint8_t readAddress = 0xC1;
  uint8_t writeAddress = 0xC0;
  bool hasRadio = false;
  int32_t radioMinKHz = 0;
  int32_t radioMaxKHz = 0;
  int32_t radioIfKHz = 0;
  uint8_t radioControl = 0xCE;
  uint8_t radioBand = 0x01;
  // Status values for: far above, above, centred, below, far below the
  // carrier (tuned frequency relative to the station).
  std::array<uint8_t, 5> afc = {4, 3, 2, 1, 0};

  // The band byte the model uses at f kHz.
  uint8_t BandFor(double kHz) const {
    return kHz < lowMidSplitKHz ? bandLow : kHz < midHighSplitKHz ? bandMid : bandHigh;
  }
};

// The model of an EEPROM code; codes without a model of their own (0 and
// unknown codes) behave as model 4, which is what the box carries then.
const TunerModel& FindTunerModel(uint8_t code);
// True when the code names a model of the table.
bool IsKnownTunerModel(uint8_t code);

}  // namespace brisk
