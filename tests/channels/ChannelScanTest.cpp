/*
 * Tests ChannelScan through the TvChannels fixture. Post queues scan messages on the fixture's
 * loop for its target, with the frequency in the first parameter and found as 1 or 0, and
 * ProcessPending delivers them. Some cases call OnScanStep and OnScanEnd directly instead. The
 * fake device only records the list and the starts, so each step in these cases comes from the
 * test.
 */
#include "device/ChannelScanner.h"
#include "tests/channels/TvChannelsFixture.h"

namespace brisk {
namespace {

class ChannelScanTest : public test::TvChannelsFixture {
 protected:
  ChannelScan& scan() { return channels_->scan(); }
  void Post(uint32_t message, int32_t kHz = 0, bool found = false) {
    loop_.Post(target_, message, static_cast<uintptr_t>(kHz), found ? 1 : 0);
  }
};

// Progress is steps × 100 / 58 with integer division: 100/58 = 1, 200/58 = 3, 300/58 = 5. The
// found channels are named Chl-NN in the order found, all with flags 1. The scan ends by selecting
// and tuning the first one.
TEST_F(ChannelScanTest, FoundChannelsReplaceTheListWithNumberedNames) {
  MakeList(2);
  channels_->list().ToggleFavourite(0);
  channels_->SelectTable();  // China cable: 58 frequencies
  ASSERT_TRUE(scan().Start(channels_->table()));
  EXPECT_EQ(device_.starts, 1);
  EXPECT_FALSE(device_.lastAutoMode);
  EXPECT_EQ(device_.scanList.size(), 58u);
  EXPECT_EQ(display_.scanTotal, 58);
  Post(kScanStepMessage, 49750, true);
  Post(kScanStepMessage, 57250, false);
  Post(kScanStepMessage, 100000, true);  // the old A, but names are not kept
  Post(kScanEndMessage);
  loop_.ProcessPending();

  EXPECT_FALSE(scan().scanning());
  EXPECT_EQ(display_.progress, (std::vector<int>{1, 3, 5}));  // steps * 100 / 58
  const std::vector<ChannelEntry> expected = {{"Chl-00", 49750, 1}, {"Chl-01", 100000, 1}};
  EXPECT_EQ(channels_->list().entries(), expected);
  EXPECT_EQ(channels_->selection().current(), 0);
  EXPECT_EQ(device_.tunes.back(), 49750);
  EXPECT_EQ(display_.scanEnds, 1);
  EXPECT_EQ(display_.messages, std::vector<int>{kScanFinishedString});
}

// With reserveName set, a found channel within 300 kHz of an old one keeps the old name: 175400 is
// 150 kHz from Local. The Chl number follows the channel's position in the new list, 01.
TEST_F(ChannelScanTest, ReservedNamesComeFromOldChannelsWithin300kHz) {
  channels_->list().Add({"Local", 175250, 3});
  channels_->list().Add({"Far", 500000, 1});
  settings_.reserveName = 1;
  channels_->SelectTable();
  ASSERT_TRUE(scan().Start(channels_->table()));
  scan().OnScanStep(175400, true);
  scan().OnScanStep(175600, true);  // 350 kHz away: a new name
  scan().OnScanEnd();
  const std::vector<ChannelEntry> expected = {{"Local", 175400, 1}, {"Chl-01", 175600, 1}};
  EXPECT_EQ(channels_->list().entries(), expected);  // the favourite mark is not kept
}

// Auto mode sends no frequency list and counts against 200. Step 1 gives 100/200 = 0, step 2 gives
// 1, and step 250 gives 125, which is past 100.
TEST_F(ChannelScanTest, AutoProgressCountsAgainst200AndPasses100) {
  settings_.tableType = kTableAuto;
  channels_->SelectTable();
  ASSERT_TRUE(scan().Start(channels_->table()));
  EXPECT_TRUE(device_.lastAutoMode);
  EXPECT_EQ(device_.listsSent, 0);
  EXPECT_EQ(display_.scanTotal, ChannelScan::kAutoTotal);
  for (int i = 0; i < 250; ++i) {
    scan().OnScanStep(48250 + 2000 * i, false);
  }
  EXPECT_EQ(display_.progress[0], 0);  // 1 * 100 / 200
  EXPECT_EQ(display_.progress[1], 1);
  EXPECT_EQ(display_.progress.back(), 125);
}

// A closed device, a scan already running and a table without frequencies each refuse the start.
// The device is started only once, and the old list stays.
TEST_F(ChannelScanTest, RefusedWhileScanningWithoutADeviceOrWithoutFrequencies) {
  channels_->SelectTable();
  device_.open = false;
  EXPECT_FALSE(scan().Start(channels_->table()));
  device_.open = true;
  ASSERT_TRUE(scan().Start(channels_->table()));
  EXPECT_FALSE(scan().Start(channels_->table()));
  EXPECT_EQ(device_.starts, 1);
  scan().OnScanEnd();

  // A table without frequencies would replace the list with nothing.
  MakeList(2);
  test::WriteFile(dir_.File("ChannelPoint.ini"), "[86,0,1,Empty]\r\n");
  channels_->SelectTable();
  EXPECT_FALSE(scan().Start(channels_->table()));
  EXPECT_EQ(device_.starts, 1);
  EXPECT_EQ(channels_->list().size(), 2);
}

// Stop only asks the device to stop; scanning stays true until the end message. The end then keeps
// the one channel found and drops the three old ones.
TEST_F(ChannelScanTest, StopAsksTheScannerAndTheEndMessageKeepsWhatWasFound) {
  MakeList(3);
  channels_->SelectTable();
  ASSERT_TRUE(scan().Start(channels_->table()));
  scan().OnScanStep(49750, true);
  scan().Stop();
  EXPECT_EQ(device_.stops, 1);
  EXPECT_TRUE(scan().scanning());  // until the scanner's end message
  Post(kScanEndMessage);
  loop_.ProcessPending();
  ASSERT_EQ(channels_->list().size(), 1);
  EXPECT_EQ(channels_->list().at(0).freq, 49750);
  scan().Stop();  // no scan: nothing to stop
  EXPECT_EQ(device_.stops, 1);
}

// Without Start, step and end messages are ignored.
TEST_F(ChannelScanTest, MessagesOutsideAScanChangeNothing) {
  MakeList(2);
  Post(kScanStepMessage, 49750, true);
  Post(kScanEndMessage);
  loop_.ProcessPending();
  EXPECT_EQ(channels_->list().size(), 2);
  EXPECT_TRUE(display_.messages.empty());
}

}  // namespace
}  // namespace brisk
