/*
 * Runs one channel scan from Start until the scanner's end message. Start hands the table to the
 * device and starts its scanner. HandleMessage routes the posted step and end messages: OnScanStep
 * collects found frequencies and reports progress, and OnScanEnd replaces the channel list with
 * them and selects the first shown channel. The scanning_ flag makes messages that arrive outside
 * a scan do nothing.
 */
#include "channels/ChannelScan.h"

#include <algorithm>
#include <cstdio>

#include "channels/TableSelector.h"
#include "device/ChannelScanner.h"
#include "device/DebugText.h"

namespace brisk {

ChannelScan::ChannelScan(ChannelList& list, ChannelSelection& selection, ProgramSettings& settings,
                         ChannelDevice& device, ChannelDisplay& display, EventLoop& loop,
                         TargetId target)
    : list_(list),
      selection_(selection),
      settings_(settings),
      device_(device),
      display_(display),
      loop_(loop),
      target_(target) {}

bool ChannelScan::Start(const ChannelTable& table) {
  if (scanning_ || !device_.IsOpen()) {
    return false;
  }
  // In auto mode the result of SendScanList is ignored, so the scan goes on even with an empty
  // table.
  const bool autoMode = table.tableType == kTableAuto;
  if (!TableSelector::SendScanList(table, device_) && !autoMode) {
    return false;
  }
  if (!device_.StartScanner(autoMode, loop_, target_)) {
    return false;
  }
  scanning_ = true;
  steps_ = 0;
  found_.clear();
  // The max with 1 keeps percent from dividing by zero.
  total_ = autoMode ? kAutoTotal : std::max(table.count(), 1);
  if (observer_ != nullptr) {
    observer_->OnScanStarted();
  }
  display_.BeginScan(total_);
  return true;
}

void ChannelScan::OnScanStep(int32_t kHz, bool found) {
  if (!scanning_) {
    return;
  }
  ++steps_;
  if (found) {
    char name[32];
    // Names follow the order of finding: the first is "Chl-00" and the tenth "Chl-09"; from the
    // hundredth on the number has three digits.
    std::snprintf(name, sizeof name, "Chl-%02d", static_cast<int>(found_.size()));
    found_.push_back(ChannelEntry{name, kHz, kChannelListed});
  }
  DebugText::Instance().Printf("Freq Point: %d,Result: %d\n", kHz, found ? 1 : 0);
  display_.ScanProgress(percent());
}

void ChannelScan::OnScanEnd() {
  if (!scanning_) {
    return;
  }
  scanning_ = false;
  // With reserveName set, a found frequency that matches an existing entry keeps that entry's
  // name. This must happen before the list is replaced, because the old names are gone after the
  // move.
  if (settings_.reserveName != 0) {
    for (ChannelEntry& entry : found_) {
      const int old = list_.FindByFreq(entry.freq);
      if (old >= 0) {
        entry.name = list_.at(old).name;
      }
    }
  }
  list_.entries() = std::move(found_);
  // A moved-from vector has unspecified contents, so it is cleared to be empty for the next scan.
  found_.clear();
  if (observer_ != nullptr) {
    observer_->OnScanEnded();
  }
  display_.EndScan();
  // The position is reset to 0 before rebuilding, so the new list starts at its first shown
  // channel. With nothing shown, SelectShown refuses and nothing is tuned.
  settings_.current = 0;
  selection_.BuildShown();
  display_.RefreshChannels();
  selection_.SelectShown(0);
  display_.ShowMessage(kScanFinishedString);
}

void ChannelScan::Stop() {
  if (scanning_) {
    // Stop only asks the scanner to end; scanning_ stays true until the end message runs
    // OnScanEnd.
    device_.StopScanner();
  }
}

bool ChannelScan::HandleMessage(const Message& message) {
  // Messages for other targets are left for other handlers.
  if (message.target != target_) {
    return false;
  }
  if (message.message == kScanStepMessage) {
    OnScanStep(static_cast<int32_t>(message.wparam), message.lparam != 0);
    return true;
  }
  if (message.message == kScanEndMessage) {
    OnScanEnd();
    return true;
  }
  return false;
}

}  // namespace brisk
