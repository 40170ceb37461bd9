#pragma once

#include <string>
#include <vector>

namespace brisk {

// The kinds of signal a table is for ("TableType" setting).
inline constexpr int kTableCable = 0;
inline constexpr int kTableAir = 1;  // "Wire" on the page: over the air
inline constexpr int kTableAuto = 2;

// The frequencies a scan tries for one country and kind of signal.
struct ChannelTable {
  int country = 86;
  std::string tableName;
  int standard = 256;  // analogue video standard flag
  int tableType = kTableCable;
  std::vector<int> freqs;  // Hz, in table order; 0 stands for no channel

  int count() const { return static_cast<int>(freqs.size()); }
};

}  // namespace brisk
