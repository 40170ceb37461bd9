#pragma once

#include <vector>

#include "app/ProgramSettings.h"
#include "channels/ChannelDevice.h"
#include "channels/ChannelDisplay.h"
#include "channels/ChannelList.h"
#include "channels/ChannelSelection.h"
#include "channels/ChannelTable.h"
#include "channels/ScanObserver.h"
#include "platform/EventLoop.h"

namespace brisk {

// A channel scan as the main window runs it: starts the device's scanner,
// collects its results from the messages it posts, shows the progress and
// at the end replaces the channel list with the channels found.
class ChannelScan {
 public:
  // The progress total of an "Auto" scan, which has no list to count.
  static constexpr int kAutoTotal = 200;

  // The scanner posts to target on loop; HandleMessage takes its messages.
  ChannelScan(ChannelList& list, ChannelSelection& selection, ProgramSettings& settings,
              ChannelDevice& device, ChannelDisplay& display, EventLoop& loop, TargetId target);

  // Refused while a scan runs, without an open device, when the device does
  // not start its scanner, and in table mode when there is no frequency to
  // send (the channel list would otherwise be replaced by nothing).
  bool Start(const ChannelTable& table);
  void OnScanStep(int32_t kHz, bool found);
  void OnScanEnd();
  // Asks the scanner to end; the channels found so far replace the list
  // when its end message arrives.
  void Stop();
  // True when the message was a scan message.
  bool HandleMessage(const Message& message);

  bool scanning() const { return scanning_; }
  int steps() const { return steps_; }
  int total() const { return total_; }
  // steps * 100 / total; more than 100 when an "Auto" scan passes 200 steps.
  int percent() const { return steps_ * 100 / (total_ > 0 ? total_ : 1); }
  const std::vector<ChannelEntry>& found() const { return found_; }
  void SetObserver(ScanObserver* observer) { observer_ = observer; }

 private:
  ChannelList& list_;
  ChannelSelection& selection_;
  ProgramSettings& settings_;
  ChannelDevice& device_;
  ChannelDisplay& display_;
  EventLoop& loop_;
  TargetId target_;
  ScanObserver* observer_ = nullptr;
  bool scanning_ = false;
  int steps_ = 0;
  int total_ = 1;
  std::vector<ChannelEntry> found_;
};

}  // namespace brisk
