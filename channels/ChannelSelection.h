#pragma once

#include <vector>

#include "app/ProgramSettings.h"
#include "channels/ChannelDevice.h"
#include "channels/ChannelDisplay.h"
#include "channels/ChannelList.h"

namespace brisk {

// The channels the user steps through: the shown list (every listed
// channel, or the favourites with "Favor" on), the current and the previous
// position in it, and tuning. The current position is the "Current"
// setting.
class ChannelSelection {
 public:
  ChannelSelection(ChannelList& list, ProgramSettings& settings, ChannelDevice& device,
                   ChannelDisplay& display);

  // Positions into the channel list of the entries shown, in list order.
  const std::vector<int>& shown() const { return shown_; }
  int current() const { return settings_.current; }
  int previous() const { return previous_; }
  // A copy of the entry tuned last.
  const ChannelEntry& currentEntry() const { return currentEntry_; }

  // Rebuilds the shown list from the flags (favourites with "Favor" on).
  void BuildShown();
  // Makes position p of the shown list current and tunes to it; nothing
  // when p is not a position of the shown list.
  bool SelectShown(int p, bool tune = true);
  // The next channel, the first after the last.
  void ChannelUp();
  // The channel before, the last before the first.
  void ChannelDown();
  // The channel that was current before the last selection.
  void ChannelBack();
  // Stores "Favor", rebuilds the shown list and selects the same position
  // number again when it still exists.
  void SetFavouritesOnly(bool on);
  // The entry becomes the current entry and the tuner goes to it.
  bool TuneTo(const ChannelEntry& entry);
  // After editing: the current channel is found again by its exact
  // frequency (none: -1) and tuned.
  void ReselectCurrent();

 private:
  ChannelList& list_;
  ProgramSettings& settings_;
  ChannelDevice& device_;
  ChannelDisplay& display_;
  std::vector<int> shown_;
  int previous_ = -1;
  ChannelEntry currentEntry_;
};

}  // namespace brisk
