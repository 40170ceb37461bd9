#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelEntry.h"

namespace brisk {

// The program's TV channels in list order, with the editing operations of
// the "TV" page and the file "TVChannel.txt". Positions are indexes into
// the list; operations given a position outside it do nothing and answer
// false.
class ChannelList {
 public:
  static constexpr const char* kFileName = "TVChannel.txt";
  // Channels within this many kHz count as the same station.
  static constexpr int32_t kToleranceKHz = 300;

  const std::vector<ChannelEntry>& entries() const { return entries_; }
  std::vector<ChannelEntry>& entries() { return entries_; }
  int size() const { return static_cast<int>(entries_.size()); }
  bool Valid(int p) const { return p >= 0 && p < size(); }
  const ChannelEntry& at(int p) const { return entries_.at(static_cast<size_t>(p)); }
  void Add(ChannelEntry entry) { entries_.push_back(std::move(entry)); }
  void Clear() { entries_.clear(); }

  // The first entry within kToleranceKHz of kHz, or -1.
  int FindByFreq(int32_t kHz) const;
  // The first entry at exactly kHz, or -1.
  int FindExact(int32_t kHz) const;

  bool Rename(int p, const std::string& name);
  bool SetFreq(int p, int32_t kHz);
  bool ToggleFavourite(int p);
  bool Remove(int p);
  // Takes the entry at from out and puts it in at to.
  bool Move(int from, int to);
  // Column 0 by flags, 1 by name (bytes), 2 by frequency.
  bool Sort(int column, bool ascending);

  // The file: one section "Channel", one "freq,name,flags" value per entry.
  // Load empties the list first; false when the file cannot be read (the
  // list is then empty). Save writes the whole file atomically; false when
  // it could not be written (the old file stands).
  bool Load(const std::string& path);
  bool Save(const std::string& path) const;
  // One value of the file; false when it is skipped (no frequency before
  // the first comma).
  static bool ParseValue(std::string_view value, ChannelEntry* entry);

 private:
  std::vector<ChannelEntry> entries_;
};

}  // namespace brisk
