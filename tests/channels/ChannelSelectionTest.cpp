/*
 * Tests ChannelSelection: positions in the shown list, wrapping Up and Down keys, the Back key,
 * the favourites-only filter, keeping the list and current channel across a restart, and finding
 * the current channel again by frequency when the settings close.
 */
#include "tests/channels/TvChannelsFixture.h"

namespace brisk {
namespace {

using ChannelSelectionTest = test::TvChannelsFixture;

// The tunes trace each step. SelectShown(2) tunes C at 300000. Up wraps to A at 100000 and Down
// wraps back to C at 300000. Down goes to B at 200000. Back returns to C, and Back again to B. The
// saved current becomes 1.
TEST_F(ChannelSelectionTest, UpAndDownWrapAroundAndBackReturns) {
  MakeList(3);
  ChannelSelection& selection = channels_->selection();
  ASSERT_TRUE(selection.SelectShown(2));
  selection.ChannelUp();  // last -> first
  EXPECT_EQ(selection.current(), 0);
  EXPECT_EQ(CurrentName(), "A");
  selection.ChannelDown();  // first -> last
  EXPECT_EQ(selection.current(), 2);
  EXPECT_EQ(CurrentName(), "C");
  selection.ChannelDown();
  EXPECT_EQ(CurrentName(), "B");
  selection.ChannelBack();
  EXPECT_EQ(CurrentName(), "C");
  selection.ChannelBack();
  EXPECT_EQ(CurrentName(), "B");
  EXPECT_EQ(device_.tunes, (std::vector<int32_t>{300000, 100000, 300000, 200000, 300000, 200000}));
  EXPECT_EQ(display_.shownChannels.back().name, "B");
  EXPECT_EQ(settings_.current, 1);
}

// Positions outside the shown list are refused without tuning, so only the first select tuned.
TEST_F(ChannelSelectionTest, InvalidPositionsChangeNothing) {
  MakeList(2);
  ChannelSelection& selection = channels_->selection();
  ASSERT_TRUE(selection.SelectShown(1));
  EXPECT_FALSE(selection.SelectShown(2));
  EXPECT_FALSE(selection.SelectShown(-1));
  EXPECT_EQ(selection.current(), 1);
  EXPECT_EQ(device_.tunes.size(), 1u);
}

// With no favourites marked, the shown list is empty and the three keys tune nothing. The filter
// is still saved as favor 1 and shown on the display.
TEST_F(ChannelSelectionTest, FavouritesOnlyWithNoneMarkedLeavesTheKeysIdle) {
  MakeList(3);
  ChannelSelection& selection = channels_->selection();
  ASSERT_TRUE(selection.SelectShown(1));
  device_.tunes.clear();
  selection.SetFavouritesOnly(true);
  EXPECT_EQ(settings_.favor, 1);
  EXPECT_TRUE(display_.favouritesCheck);
  EXPECT_TRUE(selection.shown().empty());
  selection.ChannelUp();
  selection.ChannelDown();
  selection.ChannelBack();
  EXPECT_TRUE(device_.tunes.empty());
}

// The position number is kept, not the channel. Position 1 of the shown list {1, 3} is D, and Up
// wraps to position 0, which is B.
TEST_F(ChannelSelectionTest, FavouritesOnlyShowsTheMarkedChannelsAndKeepsThePosition) {
  MakeList(4);
  channels_->list().ToggleFavourite(1);
  channels_->list().ToggleFavourite(3);
  ChannelSelection& selection = channels_->selection();
  ASSERT_TRUE(selection.SelectShown(1));
  selection.SetFavouritesOnly(true);
  EXPECT_EQ(selection.shown(), (std::vector<int>{1, 3}));
  EXPECT_EQ(CurrentName(), "D");  // position 1 of the new shown list
  selection.ChannelUp();
  EXPECT_EQ(CurrentName(), "B");
  selection.SetFavouritesOnly(false);
  EXPECT_EQ(selection.shown().size(), 4u);
  EXPECT_FALSE(display_.favouritesCheck);
}

TEST_F(ChannelSelectionTest, ListAndCurrentChannelSurviveARestart) {
  MakeList(3);
  channels_->selection().SelectShown(2);
  ASSERT_TRUE(channels_->OnSettingsClosed());

  ProgramSettings settings(dir_.path());
  ASSERT_TRUE(LoadSettings(settings, dir_.path()));
  // A second TvChannels over the reloaded settings shares the fixture's device, display and loop.
  TvChannels restarted(settings, dir_.path(), device_, display_, loop_, target_, false);
  restarted.Load();
  EXPECT_EQ(restarted.list().entries(), channels_->list().entries());
  EXPECT_EQ(restarted.selection().current(), 2);
  EXPECT_EQ(restarted.selection().currentEntry().name, "C");
  restarted.selection().ChannelUp();
  EXPECT_EQ(restarted.selection().currentEntry().name, "A");
}

// After C is moved to index 0, closing finds its frequency, 300000, exactly, sets current to 0,
// retunes, and writes both files. Once no entry matches exactly, current becomes -1.
TEST_F(ChannelSelectionTest, ClosingTheSettingsFindsTheCurrentChannelByItsFrequency) {
  MakeList(3);
  channels_->selection().SelectShown(2);  // C at 300000
  channels_->list().Move(2, 0);
  channels_->selection().BuildShown();
  device_.tunes.clear();
  ASSERT_TRUE(channels_->OnSettingsClosed());
  EXPECT_EQ(settings_.current, 0);
  EXPECT_EQ(device_.tunes, std::vector<int32_t>{300000});
  EXPECT_TRUE(std::filesystem::exists(dir_.File(ChannelList::kFileName)));
  EXPECT_TRUE(std::filesystem::exists(dir_.File(kSettingsFileName)));

  channels_->list().SetFreq(0, 300001);  // no exact match any more
  channels_->selection().BuildShown();
  channels_->OnSettingsClosed();
  EXPECT_EQ(settings_.current, -1);
}

}  // namespace
}  // namespace brisk
