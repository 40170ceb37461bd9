#pragma once

#include <cstdint>
#include <string>

namespace brisk {

// Flag bits of a channel.
inline constexpr int kChannelListed = 1;  // every scanned channel
inline constexpr int kChannelFavourite = 2;

// One TV channel: a name, a frequency in kHz and flag bits.
struct ChannelEntry {
  std::string name;
  int32_t freq = 0;
  int flags = 0;

  // mode != 0: any of its bits is set; mode 0: no flag at all.
  bool HasFlags(int mode) const { return mode != 0 ? (flags & mode) != 0 : flags == 0; }
  // bit != 0 sets it; 0 clears every flag.
  void SetFlag(int bit) { flags = bit != 0 ? flags | bit : 0; }
  // bit != 0 clears it; 0 makes a flagless entry listed.
  void ClearFlag(int bit) {
    if (bit != 0) {
      flags &= ~bit;
    } else if (flags == 0) {
      flags = 1;
    }
  }

  bool operator==(const ChannelEntry&) const = default;
};

}  // namespace brisk
