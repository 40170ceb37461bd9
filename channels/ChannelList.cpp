/*
 * Searches, edits, sorts and stores the entry vector of a ChannelList. Each edit checks its
 * position with Valid and answers false without touching the list when it is out of range. Load
 * and Save map each entry to one "freq,name,flags" value of the "Channel" section, and ParseValue
 * is the single place that reads such a value back.
 */
#include "channels/ChannelList.h"

#include <algorithm>
#include <cstdio>

#include "platform/IniFile.h"

namespace brisk {

// A linear scan where the first match wins, with the difference taken in 64 bits so extreme
// frequencies cannot overflow. With freq 100000: kHz 100250 gives -250 and matches, while 100400
// gives -400 and does not.
int ChannelList::FindByFreq(int32_t kHz) const {
  for (int p = 0; p < size(); ++p) {
    const int64_t distance = static_cast<int64_t>(entries_[p].freq) - kHz;
    if (distance >= -kToleranceKHz && distance <= kToleranceKHz) {
      return p;
    }
  }
  return -1;
}

int ChannelList::FindExact(int32_t kHz) const {
  for (int p = 0; p < size(); ++p) {
    if (entries_[p].freq == kHz) {
      return p;
    }
  }
  return -1;
}

bool ChannelList::Rename(int p, const std::string& name) {
  if (!Valid(p)) {
    return false;
  }
  entries_[p].name = name;
  return true;
}

bool ChannelList::SetFreq(int p, int32_t kHz) {
  if (!Valid(p)) {
    return false;
  }
  entries_[p].freq = kHz;
  return true;
}

bool ChannelList::ToggleFavourite(int p) {
  if (!Valid(p)) {
    return false;
  }
  ChannelEntry& entry = entries_[p];
  if (entry.HasFlags(kChannelFavourite)) {
    entry.ClearFlag(kChannelFavourite);
  } else {
    entry.SetFlag(kChannelFavourite);
  }
  return true;
}

bool ChannelList::Remove(int p) {
  if (!Valid(p)) {
    return false;
  }
  entries_.erase(entries_.begin() + p);
  return true;
}

// The insert index counts in the list after the erase. From 1 to 3 in [A,B,C,D]: erasing gives
// [A,C,D], and inserting at 3 gives [A,C,D,B].
bool ChannelList::Move(int from, int to) {
  if (!Valid(from) || !Valid(to)) {
    return false;
  }
  ChannelEntry entry = std::move(entries_[from]);
  entries_.erase(entries_.begin() + from);
  entries_.insert(entries_.begin() + to, std::move(entry));
  return true;
}

// Descending order swaps the comparison's arguments. std::sort is not stable, so entries with
// equal keys may change their order.
bool ChannelList::Sort(int column, bool ascending) {
  auto less = [column](const ChannelEntry& a, const ChannelEntry& b) {
    switch (column) {
      case 0:
        return a.flags < b.flags;
      case 1:
        return a.name < b.name;  // byte order
      default:
        return a.freq < b.freq;
    }
  };
  // An unknown column leaves the list untouched and answers false.
  if (column < 0 || column > 2) {
    return false;
  }
  if (ascending) {
    std::sort(entries_.begin(), entries_.end(), less);
  } else {
    std::sort(entries_.begin(), entries_.end(),
              [&less](const ChannelEntry& a, const ChannelEntry& b) { return less(b, a); });
  }
  return true;
}

// For "100250,News,3": the frequency is 100250, the name is the text between the first and last
// comma, and the flags are 3. For "100250,News" the last comma is the first, so the rest is the
// name and the entry is just listed. In "1,a,b,2" the name is "a,b".
bool ChannelList::ParseValue(std::string_view value, ChannelEntry* entry) {
  const size_t first = value.find(',');
  if (first == std::string_view::npos || first == 0) {
    return false;
  }
  // Leading blanks, a sign, digits; a frequency beyond the int range
  // saturates.
  entry->freq = ParseIniInt(value.substr(0, first));
  const size_t last = value.rfind(',');
  if (last > first) {
    entry->name = std::string(value.substr(first + 1, last - first - 1));
    entry->flags = ParseIniInt(value.substr(last + 1));
  } else {
    entry->name = std::string(value.substr(first + 1));
    entry->flags = kChannelListed;
  }
  return true;
}

// Lines that ParseValue rejects are dropped, and entries keep the section's line order. A file
// without the section gives an empty list and true.
bool ChannelList::Load(const std::string& path) {
  entries_.clear();
  IniFile file(path);
  if (!file.Load()) {
    return false;
  }
  const IniSection* section = file.FindSection("Channel");
  if (section == nullptr) {
    return true;
  }
  for (const IniEntry& line : section->entries()) {
    ChannelEntry entry;
    if (ParseValue(line.value, &entry)) {
      entries_.push_back(std::move(entry));
    }
  }
  return true;
}

bool ChannelList::Save(const std::string& path) const {
  IniFile file(path);
  IniSection& section = file.GetSection("Channel");
  for (int p = 0; p < size(); ++p) {
    const ChannelEntry& entry = entries_[p];
    // A line break would end the value early; the name keeps a blank there.
    std::string name = entry.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // Keys are the list positions, so each entry gets its own line in list order.
    section.SetString(std::to_string(p),
                      std::to_string(entry.freq) + "," + name + "," + std::to_string(entry.flags));
  }
  return file.Save();  // a temporary file renamed over the old one
}

}  // namespace brisk
