/*
 * Converts player positions in 100-ns units into the read-out text and to and from the 0 to 100
 * slider. It clamps so that negative or oversized inputs stay in range.
 */
#include "media/PlayPosition.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace brisk {

std::string FormatPlayPosition(int64_t position) {
  // 100,000 units are 10 ms, one hundredth. So 36,612,340,000 gives 366123 hundredths and 3661
  // seconds, shown as "1:01:01:23".
  const int64_t hundredths = std::max<int64_t>(position, 0) / 100'000;
  const int64_t seconds = hundredths / 100;
  char text[48];
  std::snprintf(text, sizeof text, "%d:%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60),
                static_cast<int>(hundredths % 100));
  return text;
}

int SliderValueOf(int64_t position, int64_t duration) {
  if (duration <= 0) {
    return 0;
  }
  // A position of 30 s in 120 s gives 300,000,000 x 100 / 1,200,000,000 = 25.
  position = std::clamp<int64_t>(position, 0, duration);
  // position x 100 cannot overflow for any real length; past that, divide first.
  const int64_t value = position <= INT64_MAX / 100
                            ? position * 100 / duration
                            : position / std::max<int64_t>(duration / 100, 1);
  return static_cast<int>(std::clamp<int64_t>(value, 0, 100));
}

int64_t SliderSeekTarget(int value, int64_t duration) {
  const int64_t clamped = std::clamp(value, 0, 100);
  duration = std::max<int64_t>(duration, 0);
  // Multiplying first keeps precision, and the division comes first only past INT64_MAX / 100.
  // Value 25 of 1,200,000,000 seeks to 300,000,000.
  return duration <= INT64_MAX / 100 ? clamped * duration / 100 : duration / 100 * clamped;
}

}  // namespace brisk
