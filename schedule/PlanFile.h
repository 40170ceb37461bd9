#pragma once

#include <optional>
#include <string>

#include "schedule/MRecObj.h"
#include "schedule/MRecObjTable.h"

namespace brisk {

// "Plan.ini", the note with which the tray program tells a freshly started
// main program which entry has fallen due: section "RecObj" with "Name",
// "Time" (local "%Y,%m,%d,%H,%M,%S") and "Length" ("days,hours,minutes,seconds").
class PlanFile {
 public:
  static constexpr const char* kFileName = "Plan.ini";
  static constexpr const char* kSection = "RecObj";

  // Sets the three keys for rec, keeping whatever else the file holds.
  static bool Write(const std::string& path, const MRecObj& rec);
  // Reads the note, deletes the file in every case, and answers the first
  // table entry of the noted name; none without a file or such an entry.
  static std::optional<MRecObj> Take(const std::string& path, const MRecObjTable& table);
};

}  // namespace brisk
