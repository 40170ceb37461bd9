/*
 * Supplies two fakes for the channel code. FakeChannelDevice records each tune, scan list, scanner
 * start and stop, and standard set, and its public fields steer what it answers. RecordingDisplay
 * stores each display call, so tests can check what the main window was asked to show.
 */
#pragma once

#include <vector>

#include "channels/ChannelDevice.h"
#include "channels/ChannelDisplay.h"

namespace brisk::test {

// A capture device that records what the channel code asks of it; its
// scanner only records that it was started or stopped.
class FakeChannelDevice : public ChannelDevice {
 public:
  bool open = true;
  // Becomes SetScanList's result. listsSent counts a refused list as well.
  bool acceptList = true;
  std::vector<int32_t> tunes;
  std::vector<float> scanList;
  int listsSent = 0;
  int starts = 0;
  int stops = 0;
  bool lastAutoMode = false;
  // A bit mask of three bits, returned by AvailableStandards, so the pages offer three standards.
  int32_t standards = 0x1 | 0x10 | 0x100;
  std::vector<int32_t> standardsSet;

  bool IsOpen() const override { return open; }
  bool Tune(int32_t kHz) override {
    tunes.push_back(kHz);
    return true;
  }
  bool SetScanList(const std::vector<float>& mhz) override {
    ++listsSent;
    scanList = mhz;
    return acceptList;
  }
  // Ignores the loop and the target, so no scan messages come from here; tests post them or call
  // the scan directly.
  bool StartScanner(bool autoMode, EventLoop&, TargetId) override {
    ++starts;
    lastAutoMode = autoMode;
    return true;
  }
  void StopScanner() override { ++stops; }
  int32_t AvailableStandards() override { return standards; }
  bool SetStandard(int32_t standard) override {
    standardsSet.push_back(standard);
    return true;
  }
};

// Remembers what the main window was asked to show.
class RecordingDisplay : public ChannelDisplay {
 public:
  std::vector<ChannelEntry> shownChannels;
  int refreshes = 0;
  bool favouritesCheck = false;
  // Stays -1 until BeginScan is called.
  int scanTotal = -1;
  std::vector<int> progress;
  int scanEnds = 0;
  std::vector<int> messages;

  void ShowChannel(const ChannelEntry& entry) override { shownChannels.push_back(entry); }
  void RefreshChannels() override { ++refreshes; }
  void SetFavouritesCheck(bool on) override { favouritesCheck = on; }
  void BeginScan(int total) override { scanTotal = total; }
  void ScanProgress(int percent) override { progress.push_back(percent); }
  void EndScan() override { ++scanEnds; }
  void ShowMessage(int id) override { messages.push_back(id); }
};

}  // namespace brisk::test
