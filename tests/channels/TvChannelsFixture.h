#pragma once

#include <gtest/gtest.h>

#include "channels/TvChannels.h"
#include "tests/channels/ChannelFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk::test {

// The main window's channel state on a fake device, in a fresh program
// directory, with scan messages going to a target of a loop.
class TvChannelsFixture : public ::testing::Test {
 protected:
  TvChannelsFixture()
      : settings_(dir_.path()),
        target_(loop_.AddTarget([this](const Message& m) { channels_->HandleMessage(m); })) {
    channels_ = std::make_unique<TvChannels>(settings_, dir_.path(), device_, display_, loop_,
                                             target_, false);
  }

  // The list with names A, B, C, ... at 100000, 200000, ... kHz.
  void MakeList(int count, int flags = kChannelListed) {
    channels_->list().Clear();
    for (int i = 0; i < count; ++i) {
      channels_->list().Add({std::string(1, static_cast<char>('A' + i)), 100000 * (i + 1), flags});
    }
    channels_->selection().BuildShown();
  }
  std::string CurrentName() const { return channels_->selection().currentEntry().name; }

  TempDir dir_;
  ProgramSettings settings_;
  FakeChannelDevice device_;
  RecordingDisplay display_;
  EventLoop loop_;
  TargetId target_;
  std::unique_ptr<TvChannels> channels_;
};

}  // namespace brisk::test
