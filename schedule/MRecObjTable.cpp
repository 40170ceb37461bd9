/*
 * Keeps timetable entries in a vector and checks each position a caller gives, so an out-of-range
 * one, including the -1 that IndexOf answers for an unknown name, yields no result or no change.
 * Load reads the whole file into memory and hands it to ScheduleFile::Parse with entries_; Save
 * has ScheduleFile::Serialize build the bytes and writes them with WriteFileAtomically.
 */
#include "schedule/MRecObjTable.h"

#include <fstream>
#include <iterator>

#include "platform/AtomicFile.h"
#include "schedule/ScheduleFile.h"

namespace brisk {

bool MRecObjTable::Replace(int index, const MRecObj& rec) {
  if (!Valid(index)) {
    return false;
  }
  entries_[static_cast<size_t>(index)] = rec;
  return true;
}

std::optional<MRecObj> MRecObjTable::GetAt(int index) const {
  if (!Valid(index)) {
    return std::nullopt;
  }
  return entries_[static_cast<size_t>(index)];
}

int MRecObjTable::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    if (entries_[static_cast<size_t>(i)].name == name) {
      return i;
    }
  }
  return -1;
}

std::optional<MRecObj> MRecObjTable::FindByName(std::string_view name) const {
  return GetAt(IndexOf(name));
}

void MRecObjTable::RemoveAt(int index) {
  if (Valid(index)) {
    entries_.erase(entries_.begin() + index);
  }
}

void MRecObjTable::RemoveByName(std::string_view name) {
  RemoveAt(IndexOf(name));
}

bool MRecObjTable::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A read error, not the end of the file, fails the load.
  if (in.bad()) {
    return false;
  }
  return ScheduleFile::Parse(bytes, &entries_);
}

bool MRecObjTable::Save(const std::string& path) const {
  std::string bytes;
  if (!ScheduleFile::Serialize(entries_, &bytes)) {
    return false;
  }
  return WriteFileAtomically(path, bytes) == AtomicWriteResult::kOk;
}

}  // namespace brisk
