#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/MRecObj.h"

namespace brisk {

// The timetable: entries in insertion order, addressed by position or by
// name (bytes compared, the first match wins).
class MRecObjTable {
 public:
  static constexpr const char* kFileName = "Schedule.ini";

  void Add(const MRecObj& rec) { entries_.push_back(rec); }
  // False when index is outside the table.
  bool Replace(int index, const MRecObj& rec);
  std::optional<MRecObj> GetAt(int index) const;
  std::optional<MRecObj> FindByName(std::string_view name) const;
  // Position of the first entry named name, or -1.
  int IndexOf(std::string_view name) const;
  // Nothing happens when there is no such entry.
  void RemoveAt(int index);
  void RemoveByName(std::string_view name);
  int Count() const { return static_cast<int>(entries_.size()); }
  std::vector<MRecObj> Snapshot() const { return entries_; }
  void Clear() { entries_.clear(); }

  // "Schedule.ini". Load appends the entries of the file, keeping those read
  // completely before any damage; false when the file is missing or damaged.
  // Save replaces the file atomically; false when it could not be written
  // (the old file then stands) or an entry cannot be stored faithfully.
  bool Load(const std::string& path);
  bool Save(const std::string& path) const;

 private:
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  std::vector<MRecObj> entries_;
};

}  // namespace brisk
