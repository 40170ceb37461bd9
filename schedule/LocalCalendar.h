#pragma once

#include <ctime>
#include <optional>

namespace brisk {

// A local calendar date and time of day, as the timetable shows and edits it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1 ... 12
  int day = 1;    // 1 ... 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekDay = 5;  // 1 Sunday ... 7 Saturday

  bool SameDate(const LocalDateTime& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
};

// Local time through the C library (the zone is the process's TZ). Every
// time is a 64-bit time_t.
class LocalCalendar {
 public:
  // The local date and time of t.
  static LocalDateTime Split(std::time_t t);
  // The time of a local date and time of day, daylight saving decided by
  // the system; none when the calendar cannot represent it.
  static std::optional<std::time_t> Join(int year, int month, int day, int hour, int minute,
                                         int second);
  // t moved to the date of day, keeping its local time of day.
  static std::optional<std::time_t> OnDateOf(std::time_t t, std::time_t day);
};

}  // namespace brisk
