/*
 * Writes and consumes the plan note through IniFile. Write loads whatever the file holds, sets the
 * three keys and saves. Take reads the name, removes the file whatever it held, and looks the name
 * up in the table, so the entry returned is the table's current one, not the note's time or
 * length.
 */
#include "schedule/PlanFile.h"

#include <cstdio>
#include <filesystem>

#include "platform/IniFile.h"
#include "schedule/LocalCalendar.h"

namespace brisk {
namespace {

std::string TimeText(std::time_t t) {
  const LocalDateTime local = LocalCalendar::Split(t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d,%02d,%02d,%02d,%02d,%02d", local.year, local.month,
                local.day, local.hour, local.minute, local.second);
  return text;
}

// Length 3725 gives "0,1,2,5"; 90000 gives "1,1,0,0", the hours wrapping at 24 into days.
std::string LengthText(int32_t length) {
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", length / 86400, length / 3600 % 24,
                length / 60 % 60, length % 60);
  return text;
}

// The whole stored value: the usual getters stop at ";", which a name may hold.
std::optional<std::string> RawValue(const IniSection& section, std::string_view key) {
  for (const IniEntry& entry : section.entries()) {
    std::string_view stored = entry.key;
    // Trailing spaces on the stored key are ignored, so "Name " matches "Name".
    while (!stored.empty() && stored.back() == ' ') {
      stored.remove_suffix(1);
    }
    if (stored == key) {
      return entry.value;
    }
  }
  return std::nullopt;
}

}  // namespace

bool PlanFile::Write(const std::string& path, const MRecObj& rec) {
  IniFile file(path);
  file.Load();  // a missing file starts empty
  IniSection& section = file.GetSection(kSection);
  section.SetString("Name", rec.name);
  section.SetString("Time", TimeText(rec.startTime));
  section.SetString("Length", LengthText(rec.length));
  return file.Save();
}

std::optional<MRecObj> PlanFile::Take(const std::string& path, const MRecObjTable& table) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return std::nullopt;
  }
  IniFile file(path);
  std::optional<std::string> name;
  if (file.Load()) {
    if (const IniSection* section = file.FindSection(kSection)) {
      name = RawValue(*section, "Name");
      std::time_t noted = 0;
      section->GetTime("Time", noted);  // read as the note holds it; not needed further
    }
  }
  // Removed even when unreadable, so one note is acted on at most once.
  std::filesystem::remove(path, error);
  if (!name) {
    return std::nullopt;
  }
  return table.FindByName(*name);
}

}  // namespace brisk
