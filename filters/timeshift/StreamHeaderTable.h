#pragma once

#include <cstdint>

namespace brisk {

// One configuration of the encoder and the id of its stream header in the
// header module.
struct StreamHeaderRow {
  int32_t streamType;
  int32_t audioRateCode;  // encoder property 11: 0 44.1 kHz, 1 48 kHz, 2 32 kHz
  int32_t width;
  int32_t height;
  int32_t resourceId;
};

inline constexpr int kStreamHeaderRows = 42;
extern const StreamHeaderRow StreamHeaderTable[kStreamHeaderRows];

// The first row matching all four keys, or kStreamHeaderRows when none does.
int FindStreamHeaderRow(int32_t streamType, int32_t audioRateCode, int32_t width, int32_t height);

}  // namespace brisk
