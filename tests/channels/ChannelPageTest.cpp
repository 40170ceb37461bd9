/*
 * Drives ChannelPage over the TvChannels fixture, the way the settings dialog's channel page
 * would. The page reads the view mode and input through callbacks, so a test can change viewMode_
 * or input_ between calls. The cases cover opening, choosing a country, table and standard, row
 * selection and tuning, the slider, sorting, removing, favourites, dragging, the lock during a
 * scan, and saving on close.
 */
#include "channels/ChannelPage.h"
#include "tests/channels/TvChannelsFixture.h"

namespace brisk {
namespace {

class ChannelPageTest : public test::TvChannelsFixture {
 protected:
  // viewMode_ and input_ are declared before page_, so the lambdas see initialised members.
  ChannelPageTest()
      : page_(
            *channels_, [this] { return viewMode_; }, [this] { return input_; }) {}

  std::string RowNames() const {
    std::string names;
    for (int r = 0; r < page_.rowCount(); ++r) {
      names += page_.Row(r).name;
    }
    return names;
  }

  int viewMode_ = ChannelPage::kLiveView;
  int input_ = ChannelPage::kTvInput;
  ChannelPage page_;
};

// The city list starts with a blank "   " entry, so London from the [44] section sits at index 2.
// The current setting of 1 selects row 1, and frequencies are shown as text.
TEST_F(ChannelPageTest, OpeningShowsTheSettingsCountryCityAndStandards) {
  test::WriteFile(dir_.File("ChannelAddress.ini"),
                  "[44]\r\nTotal=2\r\nTable-0=Leeds\r\nTable-1=London\r\n");
  settings_.country = 44;
  settings_.cityName = "Lon";
  settings_.tableType = kTableAir;
  settings_.standard = 0x100;
  channels_->Load();
  MakeList(3);
  channels_->list().ToggleFavourite(1);
  settings_.current = 1;
  page_.Open();
  EXPECT_EQ(page_.countries()[static_cast<size_t>(page_.countryIndex())].second, "United Kingdom");
  EXPECT_EQ(page_.cities(), (std::vector<std::string>{"   ", "Leeds", "London"}));
  EXPECT_EQ(page_.cityIndex(), 2);
  EXPECT_EQ(page_.tableType(), kTableAir);
  ASSERT_EQ(page_.standards().size(), 3u);  // the fake offers NTSC_M, PAL_B, PAL_I
  EXPECT_EQ(page_.standards()[static_cast<size_t>(page_.standardIndex())].second, "PAL_I");
  EXPECT_EQ(page_.rowCount(), 3);
  EXPECT_EQ(page_.selectedRow(), 1);
  EXPECT_TRUE(page_.Row(1).favourite);
  EXPECT_FALSE(page_.Row(0).favourite);
  EXPECT_EQ(page_.Row(2).freq, "300000");
}

// Choosing a country resets the city to three spaces and picks that country's cable table.
// Switching to auto gives the air table. ChooseStandard(1) passes the fake's second bit to the
// device.
TEST_F(ChannelPageTest, CountryAndKindChooseTheTableAndTheCityIsForgotten) {
  channels_->Load();
  page_.Open();
  int uk = -1;
  for (size_t i = 0; i < page_.countries().size(); ++i) {
    if (page_.countries()[i].first == 44) {
      uk = static_cast<int>(i);
    }
  }
  settings_.cityName = "Somewhere";
  page_.ChooseCountry(uk);
  EXPECT_EQ(settings_.country, 44u);
  EXPECT_EQ(settings_.cityName, "   ");
  EXPECT_EQ(channels_->table().standard, 256);
  EXPECT_EQ(channels_->table().freqs.front(), 45'750'000);  // cable
  page_.ChooseTableType(kTableAuto);
  EXPECT_EQ(settings_.tableType, kTableAuto);
  EXPECT_EQ(channels_->table().freqs.front(), 0);  // the air table
  page_.ChooseStandard(1);
  EXPECT_EQ(device_.standardsSet, std::vector<int32_t>{0x10});
}

// A row is tuned only in live view on the TV input. On input 2 the fields still follow the row.
// Outside live view the selection moves but the fields keep the last row.
TEST_F(ChannelPageTest, SelectingARowFillsTheFieldsAndTunesOnlyLiveOnTv) {
  MakeList(3);
  page_.Open();
  page_.SelectRow(1);
  EXPECT_EQ(page_.nameField(), "B");
  EXPECT_EQ(page_.freqField(), 200000);
  EXPECT_EQ(device_.tunes, std::vector<int32_t>{200000});
  input_ = 2;
  page_.SelectRow(2);
  EXPECT_EQ(page_.nameField(), "C");
  EXPECT_EQ(device_.tunes.size(), 1u);
  viewMode_ = 3;
  page_.SelectRow(0);
  EXPECT_EQ(page_.selectedRow(), 0);
  EXPECT_EQ(page_.nameField(), "C");  // not live: the fields stay
}

// Slider positions 0 to 1600 map to the row's frequency −800 to +800 kHz, and positions outside
// that range are clamped: -5 gives 99200 and 2000 gives 100800. The list entry keeps 100000 until
// EnterButton stores the field.
TEST_F(ChannelPageTest, SliderTunesWithin800kHzAndLeavesTheEntry) {
  MakeList(2);
  settings_.current = -1;
  page_.Open();
  page_.MoveSlider(0);  // no row selected: nothing
  EXPECT_TRUE(device_.tunes.empty());
  page_.SelectRow(0);
  const int cases[][2] = {{0, 99200}, {1600, 100800}, {800, 100000}, {-5, 99200}, {2000, 100800}};
  for (const auto& c : cases) {
    page_.MoveSlider(c[0]);
    EXPECT_EQ(page_.freqField(), c[1]) << c[0];
    EXPECT_EQ(device_.tunes.back(), c[1]) << c[0];
  }
  EXPECT_EQ(channels_->list().at(0).freq, 100000);
  page_.EnterButton();
  EXPECT_EQ(channels_->list().at(0).freq, 100800);
  page_.SetNameField("Renamed");
  page_.RenameButton();
  EXPECT_EQ(page_.Row(0).name, "Renamed");
}

// Column 2 sorts by frequency, so ascending gives Charlie (100000), Alpha (200000), Bravo
// (300000).
TEST_F(ChannelPageTest, SortingTheSameColumnTwiceReversesAndANewColumnStartsAscending) {
  channels_->list().Add({"Bravo", 300000, 1});
  channels_->list().Add({"Alpha", 200000, 1});
  channels_->list().Add({"Charlie", 100000, 1});
  channels_->selection().BuildShown();
  page_.Open();
  page_.ClickHeader(1);
  EXPECT_EQ(RowNames(), "AlphaBravoCharlie");
  page_.ClickHeader(1);
  EXPECT_EQ(RowNames(), "CharlieBravoAlpha");
  EXPECT_FALSE(page_.sortAscending());
  page_.ClickHeader(2);
  EXPECT_TRUE(page_.sortAscending());
  EXPECT_EQ(RowNames(), "CharlieAlphaBravo");
}

// After a removal the same row number stays selected. Removing the last row (D) selects the new
// last row, C at index 1. The '.' key removes like the button.
TEST_F(ChannelPageTest, RemovingKeepsTheRowNumberAndTheLastRowSelectsTheNewLast) {
  MakeList(4);
  page_.Open();
  page_.SelectRow(1);
  page_.RemoveButton();
  EXPECT_EQ(RowNames(), "ACD");
  EXPECT_EQ(page_.selectedRow(), 1);
  page_.SelectRow(2);
  page_.KeyInList('.');
  EXPECT_EQ(RowNames(), "AC");
  EXPECT_EQ(page_.selectedRow(), 1);
  EXPECT_EQ(page_.nameField(), "C");
  page_.RemoveButton();
  page_.RemoveButton();
  EXPECT_EQ(page_.rowCount(), 0);
  EXPECT_EQ(page_.selectedRow(), -1);
  page_.RemoveButton();  // nothing selected: nothing happens
  EXPECT_EQ(channels_->list().size(), 0);
}

// Each favourite change rebuilds the shown list at once. The space key and a double click toggle
// the favourite like the button does.
TEST_F(ChannelPageTest, FavouriteToggleReachesTheShownListAtOnce) {
  MakeList(3);
  page_.Open();
  page_.SetFavouritesOnly(true);
  EXPECT_TRUE(channels_->selection().shown().empty());
  page_.SelectRow(2);
  page_.FavouriteButton();
  EXPECT_EQ(channels_->selection().shown(), std::vector<int>{2});
  EXPECT_TRUE(page_.Row(2).favourite);
  page_.KeyInList(' ');
  EXPECT_TRUE(channels_->selection().shown().empty());
  page_.DoubleClickRow(0);
  EXPECT_EQ(channels_->selection().shown(), std::vector<int>{0});
}

TEST_F(ChannelPageTest, DraggingMovesTheRowAndSelectsTheTarget) {
  MakeList(4);
  page_.Open();
  page_.DragRow(0, 2);
  EXPECT_EQ(RowNames(), "BCAD");
  EXPECT_EQ(page_.selectedRow(), 2);
  EXPECT_EQ(page_.nameField(), "A");
  // The target row is tuned; then the main window selects its current
  // position again in the rebuilt shown list.
  EXPECT_EQ(device_.tunes, (std::vector<int32_t>{100000, 200000}));
}

// SearchButton starts a scan over China cable. Until the end, removing, favouriting, renaming and
// sorting are all refused, and sortColumn stays -1. The end replaces the list with the one found
// channel, Chl-00, and selects it.
TEST_F(ChannelPageTest, DuringAScanEditingAndSortingAreRefused) {
  MakeList(2);
  channels_->SelectTable();
  page_.Open();
  page_.SelectRow(0);
  ASSERT_TRUE(page_.SearchButton());
  EXPECT_FALSE(page_.editEnabled());
  page_.RemoveButton();
  page_.FavouriteButton();
  page_.SetNameField("X");
  page_.RenameButton();
  page_.ClickHeader(1);
  EXPECT_EQ(channels_->list().size(), 2);
  EXPECT_EQ(channels_->list().at(0), (ChannelEntry{"A", 100000, 1}));
  EXPECT_EQ(page_.sortColumn(), -1);

  channels_->scan().OnScanStep(57250, true);
  channels_->scan().OnScanEnd();
  EXPECT_TRUE(page_.editEnabled());
  EXPECT_EQ(page_.searchCaption(), "Start");
  EXPECT_EQ(RowNames(), "Chl-00");
  EXPECT_EQ(page_.selectedRow(), 0);
}

TEST_F(ChannelPageTest, ClosingSavesTheListAndTheSettings) {
  MakeList(2);
  page_.Open();
  page_.SelectRow(1);
  // Close saves the list file, and the settings' current entry becomes the selected row, 1.
  ASSERT_TRUE(page_.Close());
  ChannelList saved;
  ASSERT_TRUE(saved.Load(dir_.File(ChannelList::kFileName)));
  EXPECT_EQ(saved.entries(), channels_->list().entries());
  EXPECT_EQ(settings_.current, 1);
}

}  // namespace
}  // namespace brisk
