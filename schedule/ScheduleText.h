#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "channels/ChannelList.h"
#include "schedule/MRecObj.h"

namespace brisk {

// String-table entries the timetable code shows.
inline constexpr int kStrTimeRecordPage = 14;
inline constexpr int kStrTimeRecordElemPage = 17;
inline constexpr int kStrYes = 38;
inline constexpr int kStrNo = 39;
inline constexpr int kStrDefaultFile = 43;
inline constexpr int kStrNameEmptyOrExists = 45;
inline constexpr int kStrShutDownConfirm = 46;
inline constexpr int kStrLengthError = 48;
inline constexpr int kStrDateFailed = 49;
inline constexpr int kStrRunningNotModified = 35091;
inline constexpr int kStrRunningNotDeleted = 35092;

// Shown when a typed or chosen file name holds a line break, which the
// timetable file cannot keep.
inline constexpr const char* kBadFileNameText =
    "A file name for a timed recording cannot contain a line break.";

// The inputs a timetable entry can name, by sourceIndex, and the input
// identifiers they stand for.
inline constexpr std::array<std::string_view, 4> kSourceNames = {"SVideo", "VideoIn", "TV", "DV"};
inline constexpr std::array<int, 4> kSourceInputs = {1, 2, 4, 3};
inline constexpr int kTvInput = 4;

// Texts of the timetable's list and edit pages.
class ScheduleText {
 public:
  // The text of a string-table entry (empty when the table lacks it).
  static std::string String(int id);
  // sourceIndex clamped to the input list; a negative one counts as beyond its end.
  static int SourcePosition(int32_t sourceIndex);
  // "Sun,Sat," for the set bits 1 ... 7.
  static std::string Week(uint8_t weekDays);
  // Local time as "%d-%d-%d %02d:%02d:%02d".
  static std::string StartTime(std::time_t t);
  // Total days, then hours, minutes and seconds of two digits: "0:01:30:00".
  static std::string Length(int32_t seconds);
  // The first channel within the list's tolerance, else "%d KHz".
  static std::string Channel(const ChannelList& channels, int32_t kHz);
  // String 38 "Yes" or 39 "No".
  static std::string YesNo(bool value);
  // fileName, or string 43 "<default>" when empty.
  static std::string FileName(const std::string& fileName);
};

}  // namespace brisk
