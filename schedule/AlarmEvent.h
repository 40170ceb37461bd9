#pragma once

#include <ctime>

namespace brisk {

// A start or end time of a timetable entry, queued by the alarm.
struct AlarmEvent {
  static constexpr int kStart = 2;
  static constexpr int kEnd = 3;

  std::time_t time = 0;  // seconds since 1970 UTC
  int kind = kStart;

  bool operator==(const AlarmEvent&) const = default;
};

}  // namespace brisk
