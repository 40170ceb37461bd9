#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brisk {

// A broadcast the simulated tuner can receive.
struct Station {
  int32_t kHz = 0;
  std::string name;
};

// What "VirtualBrisk.ini" in the program directory says about the box.
//
//   [Box]
//   PluggedIn=1             ; present at start (the control tool may override)
//   Tuner=1                 ; 0: a box with composite and S-Video only
//   Region=N                ; EEPROM region letter
//   TunerModel=4            ; EEPROM tuner model code
//   InputSignal=1           ; composite and S-Video carry a picture
//   OldBitrateInterface=1   ; bitrate unit 2.5 kbit/s (1) or 400 bit/s (0)
//   [Stations]
//   Station1=49750,Halvard 1   ; frequency in kHz, name; any key names
//
// A [Stations] section replaces the default stations (an empty one leaves
// none).
// A missing file, section or key means the default. A line that cannot be
// used is reported and skipped; the rest still counts.
struct BoxConfig {
  bool pluggedIn = true;
  bool hasTuner = true;
  char region = 'N';
  uint8_t tunerModel = 4;
  bool inputSignal = true;
  bool oldBitrateInterface = true;
  std::vector<Station> stations;

  static constexpr const char* kFileName = "VirtualBrisk.ini";

  // The box a program directory without a config gets: a tuner and stations
  // of the default channel table, some a little off their table frequency.
  static BoxConfig Defaults();
  // Reads path over the defaults; each problem adds one line to warnings
  // ("VirtualBrisk.ini line 7: ..."). A missing file is not a problem.
  static BoxConfig Load(const std::string& path, std::vector<std::string>* warnings);
  // Parses the text of a config file the same way.
  static BoxConfig Parse(const std::string& text, std::vector<std::string>* warnings);
};

}  // namespace brisk
