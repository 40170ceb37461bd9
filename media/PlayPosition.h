#pragma once

#include <cstdint>
#include <string>

namespace brisk {

// The position read-out: hours, minutes, seconds and hundredths,
// "%d:%02d:%02d:%02d", of a position in 100-ns units.
std::string FormatPlayPosition(int64_t position);

// The play slider (0 to 100) at position of duration; 0 for no duration.
int SliderValueOf(int64_t position, int64_t duration);

// Where a slider released at value (0 to 100) seeks to.
int64_t SliderSeekTarget(int value, int64_t duration);

}  // namespace brisk
