#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace brisk {

static_assert(sizeof(std::time_t) >= 8, "timetable times need a 64-bit time_t");

// One timed recording of the timetable. A plain value: copies are independent.
struct MRecObj {
  // Weekday bits: bit n for n = 1 (Sunday) ... 7 (Saturday); bit 0 is unused.
  static constexpr uint32_t kWeekDayMask = 0xFE;
  static constexpr int kDefaultLeadSeconds = 60;

  std::string name = "Record Name";  // unique key within the table
  std::time_t startTime = 0;         // seconds since 1970 UTC; weekly entries use the time of day
  int32_t length = 60;               // seconds
  uint8_t weekDays = 0;
  bool onceOnly = true;
  bool shutDown = false;
  int32_t channelIndex = 0;  // position in the edit page's channel list
  int32_t formatIndex = 0;   // position in the edit page's format list
  int32_t reserved = 0;      // kept through the file, used by nothing
  int32_t sourceIndex = 0;   // 0 "SVideo", 1 "VideoIn", 2 "TV"
  std::string fileName;      // empty: the recording session names the file
  std::string formatName;
  int32_t channelFreq = 0;  // kHz

  // An entry with the defaults, starting a minute after now.
  static MRecObj New(std::time_t now) {
    MRecObj rec;
    rec.startTime = now + kDefaultLeadSeconds;
    return rec;
  }

  // The end of the recording, computed in 64 bits.
  std::time_t EndTime() const { return startTime + length; }
  bool HasWeekDay(int day) const { return day >= 1 && day <= 7 && (weekDays >> day & 1) != 0; }

  bool operator==(const MRecObj&) const = default;
};

}  // namespace brisk
