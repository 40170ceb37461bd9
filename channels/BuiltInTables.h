#pragma once

#include <vector>

namespace brisk {

// One built-in channel plan: the plan's lowest channel number, the number
// of channels, the picture intermediate frequency, and the visual-carrier
// frequency of each channel in channel order (0 where the plan has no such
// channel). Frequencies in Hz.
struct BuiltInTable {
  int lowestChannel = 0;
  int count = 0;
  int ifHz = 0;
  std::vector<int> freqs;
};

// The frequency tables the program carries: tables of some countries
// (keyed by country code) and tables of each video standard. Each key has
// a cable table (table type 0) and an over-the-air table (any other type).
class BuiltInTables {
 public:
  // Null when the key has no table.
  static const BuiltInTable* ForCountry(int country, int tableType);
  static const BuiltInTable* ForStandard(int standard, int tableType);
};

}  // namespace brisk
