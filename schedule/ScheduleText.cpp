/*
 * Formats timetable fields as display text: string-table entries from the process's resource
 * module, weekday lists, local start times, lengths, channel names and yes/no. Each function is
 * static and stands alone.
 */
#include "schedule/ScheduleText.h"

#include <cstdio>

#include "platform/ResourceModule.h"
#include "schedule/LocalCalendar.h"

namespace brisk {
namespace {

constexpr std::array<const char*, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

std::string ScheduleText::String(int id) {
  return std::string(ResourceModule::Process().String(id));
}

int ScheduleText::SourcePosition(int32_t sourceIndex) {
  // With four names, last is 3, so a sourceIndex of 5 or -2 both give 3, the DV position.
  const int last = static_cast<int>(kSourceNames.size()) - 1;
  return sourceIndex < 0 || sourceIndex > last ? last : sourceIndex;
}

std::string ScheduleText::Week(uint8_t weekDays) {
  std::string text;
  for (int day = 1; day <= 7; ++day) {
    // Bits 1 to 7 mark Sunday to Saturday and bit 0 is ignored: 0x82 gives "Sun,Sat," with its
    // trailing comma.
    if ((weekDays >> day & 1) != 0) {
      text += kShortDays[static_cast<size_t>(day - 1)];
      text += ',';
    }
  }
  return text;
}

std::string ScheduleText::StartTime(std::time_t t) {
  const LocalDateTime local = LocalCalendar::Split(t);
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d %02d:%02d:%02d", local.year, local.month, local.day,
                local.hour, local.minute, local.second);
  return text;
}

std::string ScheduleText::Length(int32_t seconds) {
  // The value is widened first so that negating INT32_MIN cannot overflow.
  int64_t span = seconds;
  const char* sign = span < 0 ? "-" : "";
  if (span < 0) {
    span = -span;
  }
  char text[64];
  // Days are not capped: 90000 seconds is 1 day and 25 % 24 = 1 hour, printed "1:01:00:00".
  std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld:%02lld", sign,
                static_cast<long long>(span / 86400), static_cast<long long>(span / 3600 % 24),
                static_cast<long long>(span / 60 % 60), static_cast<long long>(span % 60));
  return text;
}

std::string ScheduleText::Channel(const ChannelList& channels, int32_t kHz) {
  const int found = channels.FindByFreq(kHz);
  if (found >= 0) {
    return channels.at(found).name;
  }
  return std::to_string(kHz) + " KHz";
}

std::string ScheduleText::YesNo(bool value) {
  return String(value ? kStrYes : kStrNo);
}

std::string ScheduleText::FileName(const std::string& fileName) {
  return fileName.empty() ? String(kStrDefaultFile) : fileName;
}

}  // namespace brisk
