#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schedule/MRecObj.h"

namespace brisk {

// The byte layout of "Schedule.ini": little-endian, no header. A 32-bit
// count, then per entry weekDays, onceOnly, shutDown, channelIndex,
// formatIndex, reserved, sourceIndex, length, startTime (32 bits each), the
// texts name, fileName and formatName each ended by 0x0A, and channelFreq.
class ScheduleFile {
 public:
  // Largest start time the 32-bit unsigned field holds (February 2106).
  static constexpr std::time_t kMaxStoredTime = 0xFFFFFFFF;

  // False when rec cannot be stored so that it reads back equal: a text
  // holding 0x0A, or a start time outside 1970 ... kMaxStoredTime.
  static bool CanStore(const MRecObj& rec);
  // The file's bytes; false (out untouched) when an entry cannot be stored.
  static bool Serialize(const std::vector<MRecObj>& entries, std::string* out);
  // Appends the entries of bytes, one by one, stopping at the first that is
  // cut short. False when the file ended before the count was reached; the
  // complete entries stay appended.
  static bool Parse(std::string_view bytes, std::vector<MRecObj>* out);
};

}  // namespace brisk
