#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brisk {

// The parameters of one PLL tuner model (frequencies in kHz).
struct TunerModelParams {
  int code = 0;
  int32_t minFreq = 48250;
  int32_t maxFreq = 863250;
  int32_t lowMidSplit = 170000;
  int32_t midHighSplit = 450000;
  int32_t tvIf = 38900;
  uint8_t bandLow = 0x01;
  uint8_t bandMid = 0x02;
  uint8_t bandHigh = 0x08;
  uint8_t tvControl = 0xCE;
  int32_t radioMin = 0;
  int32_t radioMax = 0;
  int32_t radioIf = 0;
  uint8_t radioControl = 0xCE;
  uint8_t radioBand = 0x01;
  bool hasRadio = false;
  uint8_t writeAddress = 0xC0;
  uint8_t readAddress = 0xC0;
  uint8_t lockMask = 0x40;
  // The five readings of the status's low three bits, from far above to
  // far below; the third is the centred one.
  std::array<uint8_t, 5> afcReadings = {4, 3, 2, 1, 0};
  uint8_t radioCentre = 4;

  uint8_t centredReading() const { return afcReadings[2]; }
};

// The model with that code, or false when the code has no driver (0 and
// unknown codes).
bool FindTunerModel(int code, TunerModelParams* out);
// The model's name in the tuner model table ("TCL2002MI_3"), or empty.
std::string TunerModelName(int code);

// The device layer's version and its history.
inline constexpr const char* kDeviceLayerVersion = "3.1.0.0";
extern const char* const kDeviceLayerHistory[5];

}  // namespace brisk
