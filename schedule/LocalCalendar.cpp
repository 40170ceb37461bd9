#include "schedule/LocalCalendar.h"

namespace brisk {

LocalDateTime LocalCalendar::Split(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    return LocalDateTime{};
  }
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                       local.tm_min,         local.tm_sec,     local.tm_wday + 1};
}

std::optional<std::time_t> LocalCalendar::Join(int year, int month, int day, int hour, int minute,
                                               int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  // mktime answers -1 both for failure and for one second before 1970; the
  // timetable holds no such time, so -1 is always a failure here.
  if (t == static_cast<std::time_t>(-1)) {
    return std::nullopt;
  }
  return t;
}

std::optional<std::time_t> LocalCalendar::OnDateOf(std::time_t t, std::time_t day) {
  const LocalDateTime time = Split(t);
  const LocalDateTime date = Split(day);
  return Join(date.year, date.month, date.day, time.hour, time.minute, time.second);
}

}  // namespace brisk
