/*
 * Checks the table page of scheduled recordings: the static RowFor turns one MRecObj into ten
 * display strings using the fixture's channels_, and page_'s Add, Modify, Delete, Show and key
 * handling work on table_, editor_, alarm_ and the dialogs_ record. Add and Modify load an entry
 * into editor_ and switch to page 17, while a running entry is refused with a numbered message
 * instead. Parameterized suites vary one field of a sample row, the names already in the table,
 * and the main program's current input and channel position.
 */
#include <gtest/gtest.h>

#include "schedule/TimeRecordPage.h"
#include "tests/schedule/PagesFixture.h"

namespace brisk {
namespace {

using test::Once;
using test::Utc;

class TimeRecordPageTest : public test::PagesFixture {};

// A weekly entry whose every column differs from a new entry's defaults, so a wrong column shows
// up.
MRecObj Sample() {
  MRecObj rec = Once("News", Utc(2024, 5, 15, 18, 30, 5), 5400);
  // Bit 1 is shown as "Sun" and bit 7 as "Sat".
  rec.weekDays = (1 << 1) | (1 << 7);
  rec.sourceIndex = 2;
  rec.channelFreq = 175400;
  rec.formatName = "DVD";
  rec.onceOnly = false;
  rec.shutDown = true;
  return rec;
}

// Columns: name, days, start without zero-padded month or day, length as D:HH:MM:SS (5400 s is
// "0:01:30:00"), source, channel name, format, once-only, shut down and file name.
TEST_F(TimeRecordPageTest, RowShowsTheTenColumns) {
  EXPECT_EQ(TimeRecordPage::RowFor(Sample(), channels_),
            (TimeRecordPage::Row{"News", "Sun,Sat,", "2024-5-15 18:30:05", "0:01:30:00", "TV", "C",
                                 "DVD", "No", "Yes", "<default>"}));
}

struct CellCase {
  int column;
  MRecObj rec;
  std::string text;
};

class RowCellTest : public TimeRecordPageTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(RowCellTest, Cell) {
  EXPECT_EQ(TimeRecordPage::RowFor(GetParam().rec, channels_)[GetParam().column], GetParam().text);
}

// Copies Sample and applies one change, so each case differs from the full row in a single field.
MRecObj With(void (*change)(MRecObj&)) {
  MRecObj rec = Sample();
  change(rec);
  return rec;
}

// Bit 0 shows nothing ((1<<2)|(1<<4)|1 gives "Mon,Wed,"), 86401 s is one day and one second,
// source indices other than 0, 1 and 2 all show "DV", and a frequency with no channel name shows
// its number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowCellTest,
    ::testing::Values(CellCase{1, With([](MRecObj& r) { r.weekDays = (1 << 2) | (1 << 4) | 1; }),
                               "Mon,Wed,"},
                      CellCase{1, With([](MRecObj& r) { r.weekDays = 0; }), ""},
                      CellCase{3, With([](MRecObj& r) { r.length = 86401; }), "1:00:00:01"},
                      CellCase{3, With([](MRecObj& r) { r.length = 59; }), "0:00:00:59"},
                      CellCase{4, With([](MRecObj& r) { r.sourceIndex = 0; }), "SVideo"},
                      CellCase{4, With([](MRecObj& r) { r.sourceIndex = 1; }), "VideoIn"},
                      CellCase{4, With([](MRecObj& r) { r.sourceIndex = 3; }), "DV"},
                      CellCase{4, With([](MRecObj& r) { r.sourceIndex = 8; }), "DV"},
                      CellCase{4, With([](MRecObj& r) { r.sourceIndex = -1; }), "DV"},
                      CellCase{5, With([](MRecObj& r) { r.channelFreq = 100300; }), "A"},
                      CellCase{5, With([](MRecObj& r) { r.channelFreq = 150000; }), "Hidden"},
                      CellCase{5, With([](MRecObj& r) { r.channelFreq = 400000; }), "400000 KHz"},
                      CellCase{7, With([](MRecObj& r) { r.onceOnly = true; }), "Yes"},
                      CellCase{8, With([](MRecObj& r) { r.shutDown = false; }), "No"},
                      CellCase{9, With([](MRecObj& r) { r.fileName = "/v/x.mpg"; }), "/v/x.mpg"}));

TEST_F(TimeRecordPageTest, UnmatchedChannelShowsItsFrequency) {
  ChannelList none;
  MRecObj rec = Sample();
  rec.channelFreq = 175250;
  // With an empty channel list every frequency is shown as a number with " KHz".
  EXPECT_EQ(TimeRecordPage::RowFor(rec, none)[5], "175250 KHz");
}

struct NameCase {
  std::vector<std::string> names;
  std::string offered;
};

class NewNameTest : public TimeRecordPageTest, public ::testing::WithParamInterface<NameCase> {};

// The offered name is "Name" plus the entry count, counted upward while taken: two entries with
// "Name2" taken give "Name3", and an empty table gives "Name0".
TEST_P(NewNameTest, NewEntryIsOfferedTheFirstFreeNameFromTheCount) {
  for (const std::string& name : GetParam().names) {
    table_.Add(Once(name, kNoon, 60));
  }
  page_.Add();
  EXPECT_EQ(editor_.edited().name, GetParam().offered);
  EXPECT_EQ(dialogs_.pages, std::vector<int>{17});
}

INSTANTIATE_TEST_SUITE_P(Cases, NewNameTest,
                         ::testing::Values(NameCase{{}, "Name0"},
                                           NameCase{{"Name0", "Name2"}, "Name3"},
                                           NameCase{{"News", "Film"}, "Name2"},
                                           NameCase{{"Name1", "Name2"}, "Name3"}));

TEST_F(TimeRecordPageTest, NewEntryTakesTodayAndTheCurrentChoices) {
  page_.Add();
  // New entries start from MRecObj::New at the fixture's current time, with the page's choices set
  // over it.
  MRecObj expected = MRecObj::New(kNoon);
  expected.name = "Name0";
  // The new entry carries the placeholder that Apply later stores as an empty name.
  expected.fileName = "<default>";
  expected.weekDays = 1 << 4;  // Wednesday
  expected.sourceIndex = 2;    // input 4, TV
  expected.channelIndex = 2;
  expected.channelFreq = 175250;
  expected.formatName = "DVD";
  EXPECT_EQ(editor_.edited(), expected);
}

// The main program's current input and channel position, and the source, channel index and
// frequency a new entry is expected to get from them.
struct InputCase {
  int input;
  int channelPosition;
  int32_t sourceIndex;
  int32_t channelIndex;
  int32_t channelFreq;
};

class NewEntryInputTest : public TimeRecordPageTest,
                          public ::testing::WithParamInterface<InputCase> {};

TEST_P(NewEntryInputTest, SourceAndChannelFromTheMainProgram) {
  current_ = CurrentChoice{GetParam().input, GetParam().channelPosition, "VCD"};
  page_.Add();
  EXPECT_EQ(editor_.edited().sourceIndex, GetParam().sourceIndex);
  EXPECT_EQ(editor_.edited().channelIndex, GetParam().channelIndex);
  EXPECT_EQ(editor_.edited().channelFreq, GetParam().channelFreq);
}

// Inputs 1 and 2 map to sources 0 and 1, and inputs 3 and 4 both to source 2; position -1 falls
// back to channel 0, and position 7, past the list, keeps index 7 with frequency 0.
INSTANTIATE_TEST_SUITE_P(Cases, NewEntryInputTest,
                         ::testing::Values(InputCase{1, 0, 0, 0, 100000},
                                           InputCase{2, 1, 1, 1, 150000},
                                           InputCase{3, -1, 2, 0, 100000},
                                           InputCase{4, 7, 2, 7, 0}));

TEST_F(TimeRecordPageTest, RowsAreRebuiltWithTheFirstSelected) {
  page_.Show();
  // An empty table leaves no row selected.
  EXPECT_EQ(page_.selectedRow(), -1);
  table_.Add(Once("A", kNoon, 60));
  table_.Add(Once("B", kNoon, 60));
  // Show rebuilds the rows after the adds and selects the first row.
  page_.Show();
  ASSERT_EQ(page_.rows().size(), 2u);
  EXPECT_EQ(page_.rows()[1][0], "B");
  EXPECT_EQ(page_.selectedRow(), 0);
}

TEST_F(TimeRecordPageTest, RunningEntryCannotBeModifiedOrDeleted) {
  table_.Add(Once("A", kNoon, 60));
  running_ = "A";
  page_.Show();
  page_.Modify();
  page_.Delete();
  page_.KeyInList(TimeRecordPage::kDeleteKey);
  // Modify is refused with 35091, and both the Delete button and the delete key with 35092; no
  // page switch follows and nothing is removed.
  EXPECT_EQ(dialogs_.messages, (std::vector<int>{35091, 35092, 35092}));
  EXPECT_TRUE(dialogs_.pages.empty());
  EXPECT_EQ(table_.Count(), 1);
}

TEST_F(TimeRecordPageTest, ModifyLoadsTheSelectedEntryIntoTheEditPage) {
  table_.Add(Once("A", kNoon, 60));
  table_.Add(Sample());
  page_.Show();
  page_.SelectRow(1);
  page_.Modify();
  // Modify puts the editor into modifying mode with an exact copy of the selected entry.
  EXPECT_TRUE(editor_.modifying());
  EXPECT_EQ(editor_.edited(), Sample());
  EXPECT_EQ(dialogs_.pages, std::vector<int>{17});
}

TEST_F(TimeRecordPageTest, DeleteRemovesTheSelectedEntryAndRebuildsTheDay) {
  table_.Add(Once("A", kNoon + 60, 60));
  table_.Add(Once("B", kNoon + 120, 60));
  page_.Show();
  page_.SelectRow(0);
  page_.KeyInList(TimeRecordPage::kDeleteKey);
  EXPECT_EQ(table_.Count(), 1);
  EXPECT_EQ(page_.rows().size(), 1u);
  EXPECT_EQ(page_.rows()[0][0], "B");
  // Deleting rebuilt the day's alarms, so "B"'s start now heads the queue.
  EXPECT_EQ(alarm_.queue().front(), (AlarmEvent{kNoon + 120, AlarmEvent::kStart}));
}

// Row 1 showed "B"; after "A" is removed, Delete still removes "B" rather than "C", which has
// moved to index 1.
TEST_F(TimeRecordPageTest, DeleteFindsTheEntryWhenTheTableChangedMeanwhile) {
  table_.Add(Once("A", kNoon, 60));
  table_.Add(Once("B", kNoon, 60));
  table_.Add(Once("C", kNoon, 60));
  page_.Show();
  page_.SelectRow(1);
  table_.RemoveByName("A");  // a once-only entry finished while the page was shown
  page_.Delete();
  ASSERT_EQ(table_.Count(), 1);
  EXPECT_EQ(table_.GetAt(0)->name, "C");
}

}  // namespace
}  // namespace brisk
