/*
 * Keeps the shown list as positions into the channel list, and moves the current position (kept in
 * settings_.current) through it. Every move goes through SelectShown, which records the previous
 * position and tunes. BuildShown must run again after the list or the Favor setting changes,
 * because the stored positions go stale.
 */
#include "channels/ChannelSelection.h"

namespace brisk {

ChannelSelection::ChannelSelection(ChannelList& list, ProgramSettings& settings,
                                   ChannelDevice& device, ChannelDisplay& display)
    : list_(list), settings_(settings), device_(device), display_(display) {}

void ChannelSelection::BuildShown() {
  // With Favor on only entries flagged favourite are shown; otherwise those flagged listed.
  const int mode = settings_.favor != 0 ? kChannelFavourite : kChannelListed;
  shown_.clear();
  for (int p = 0; p < list_.size(); ++p) {
    if (list_.at(p).HasFlags(mode)) {
      shown_.push_back(p);
    }
  }
}

bool ChannelSelection::SelectShown(int p, bool tune) {
  if (p < 0 || p >= static_cast<int>(shown_.size())) {
    return false;
  }
  // previous_ changes only on a valid selection, so a refused one leaves ChannelBack's target as
  // it was.
  previous_ = settings_.current;
  settings_.current = p;
  const ChannelEntry& entry = list_.at(shown_[static_cast<size_t>(p)]);
  if (tune) {
    TuneTo(entry);
  } else {
    currentEntry_ = entry;
  }
  return true;
}

void ChannelSelection::ChannelUp() {
  int next = settings_.current + 1;
  // Wraps around: with 5 shown channels, current 4 gives 5, which becomes 0, and current -1 also
  // gives 0. With an empty shown list SelectShown refuses 0.
  if (next >= static_cast<int>(shown_.size()) || next < 0) {
    next = 0;
  }
  SelectShown(next);
}

void ChannelSelection::ChannelDown() {
  int next = settings_.current - 1;
  if (next < 0 || next >= static_cast<int>(shown_.size())) {
    // With an empty shown list this is -1, which SelectShown refuses.
    next = static_cast<int>(shown_.size()) - 1;
  }
  SelectShown(next);
}

void ChannelSelection::ChannelBack() {
  // Before any selection previous_ is -1 and nothing happens. Calling this repeatedly toggles
  // between two channels, because each selection stores the position it leaves as previous.
  SelectShown(previous_);
}

void ChannelSelection::SetFavouritesOnly(bool on) {
  settings_.favor = on ? 1 : 0;
  BuildShown();
  // The same position number is selected again, which may now be a different channel.
  SelectShown(settings_.current);
  display_.SetFavouritesCheck(on);
  display_.RefreshChannels();
}

bool ChannelSelection::TuneTo(const ChannelEntry& entry) {
  currentEntry_ = entry;
  const bool tuned = device_.Tune(entry.freq);
  display_.ShowChannel(entry);
  return tuned;
}

void ChannelSelection::ReselectCurrent() {
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (list_.at(shown_[i]).freq == currentEntry_.freq) {
      SelectShown(static_cast<int>(i));
      return;
    }
  }
  // -1 marks that there is no current position; ChannelUp then goes to 0 and ChannelDown to the
  // last shown channel.
  settings_.current = -1;
}

}  // namespace brisk
