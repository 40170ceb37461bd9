#pragma once

#include "channels/ChannelEntry.h"

namespace brisk {

// How the channel code shows things in the main window. The front end
// implements it; the defaults do nothing.
class ChannelDisplay {
 public:
  virtual ~ChannelDisplay() = default;

  // The on-screen panel shows the channel just tuned.
  virtual void ShowChannel(const ChannelEntry&) {}
  // The channel list or the shown list changed.
  virtual void RefreshChannels() {}
  // The check mark of the live menu's "Favor" item (command 36775).
  virtual void SetFavouritesCheck(bool) {}
  // A scan starts: leave full screen, busy panel, progress window of total.
  virtual void BeginScan(int /*total*/) {}
  virtual void ScanProgress(int /*percent*/) {}
  // The scan ended: progress window closed, panel back to normal.
  virtual void EndScan() {}
  // A message box with a string of the string table.
  virtual void ShowMessage(int /*stringId*/) {}
};

// The string shown when a scan has finished.
inline constexpr int kScanFinishedString = 35089;

}  // namespace brisk
