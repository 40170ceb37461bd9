/*
 * Checks the time-record edit page through the shared pages fixture: the fixture's page_ opens
 * editor_ on a new or existing entry, the tests set controls with editor_'s setters, then read
 * them back or call Apply, Cancel and Hide. Results are checked in table_, in alarm_'s queue and
 * in what dialogs_ recorded (page switches, numbered messages, free texts and file-dialog
 * requests). Parameterized suites cover how a stored format name picks a list entry and the order
 * in which Apply's checks refuse input.
 */
#include <gtest/gtest.h>

#include "schedule/ScheduleText.h"
#include "tests/schedule/PagesFixture.h"

namespace brisk {
namespace {

using Field = TimeRecordEditor::Field;
using test::Once;
using test::Utc;

// Adds two helpers that open the edit page the way the table page's buttons do, so each test
// starts from a real hand-over between the two pages.
class TimeRecordEditorTest : public test::PagesFixture {
 protected:
  // Opens the page on a new entry, as "&Add" does.
  void OpenNew() {
    page_.Add();
    editor_.Show();
    // The hand-over itself records a page switch; clearing it leaves only the switches caused by
    // the test's own steps in dialogs_.pages.
    dialogs_.pages.clear();
  }
  // Opens the page on the table entry at index, as "&Modify" does.
  void OpenExisting(int index) {
    // Show rebuilds the rows from table_, so SelectRow picks from the entries added before this
    // call.
    page_.Show();
    page_.SelectRow(index);
    page_.Modify();
    editor_.Show();
    dialogs_.pages.clear();
  }
};

TEST_F(TimeRecordEditorTest, ListsHoldTheOfferedFormatsSourcesAndListedChannels) {
  OpenNew();
  EXPECT_EQ(editor_.formats(),
            (std::vector<std::string>{"VCD", "SVCD", "DVD", "Custom10", "Avi", "Custom1"}));
  EXPECT_EQ(editor_.sources(), (std::vector<std::string>{"SVideo", "VideoIn", "TV"}));
  EXPECT_EQ(editor_.channels(), (std::vector<std::string>{"00. A ", "01. C "}));
}

TEST_F(TimeRecordEditorTest, ShowsTheEntryBeingEdited) {
  MRecObj rec = Once("Film", Utc(2024, 6, 2, 21, 15, 30), 90061);  // 1 day 01:01:01
  rec.onceOnly = false;
  rec.shutDown = true;
  rec.weekDays = (1 << 1) | (1 << 6);
  rec.formatName = "Custom1";
  rec.channelFreq = 175250;
  rec.sourceIndex = 1;
  table_.Add(rec);
  OpenExisting(0);
  EXPECT_EQ(editor_.name(), "Film");
  EXPECT_FALSE(editor_.onceOnly());
  EXPECT_TRUE(editor_.shutDown());
  EXPECT_EQ(editor_.date(), (TimeRecordEditor::Date{2024, 6, 2}));
  EXPECT_EQ(editor_.time(), (TimeRecordEditor::TimeOfDay{21, 15, 30}));
  // The length field has no day part: 90061 - 86400 = 3661 s, shown as 1:01:01.
  EXPECT_EQ(editor_.length(), (TimeRecordEditor::TimeOfDay{1, 1, 1}));
  for (int day = 1; day <= 7; ++day) {
    // Bit n of weekDays checks day n, so bits 1 and 6 give days 1 and 6 and no others.
    EXPECT_EQ(editor_.dayChecked(day), day == 1 || day == 6) << day;
  }
  EXPECT_EQ(editor_.formatSelection(), 5);  // "Custom1", not "Custom10" before it
  EXPECT_EQ(editor_.channelSelection(), 1);
  EXPECT_EQ(editor_.sourceSelection(), 1);
  EXPECT_EQ(editor_.video(), "<default>");
  // A weekly entry disables the date picker and enables the day list, and source 1 ("VideoIn")
  // disables the channel list.
  EXPECT_FALSE(editor_.datePickerEnabled());
  EXPECT_TRUE(editor_.dayListEnabled());
  EXPECT_FALSE(editor_.channelEnabled());
}

// A stored format name and the index in formats() the editor is expected to select for it.
struct FormatCase {
  std::string formatName;
  int selection;
};

class FormatSelectionTest : public TimeRecordEditorTest,
                            public ::testing::WithParamInterface<FormatCase> {};

// Matching ignores case ("dv" picks "DVD"), an exact name beats a prefix match, and a name that
// matches nothing selects index 0.
TEST_P(FormatSelectionTest, ExactNameElseTheFirstStartingWithIt) {
  MRecObj rec = Once("A", kNoon, 60);
  rec.formatName = GetParam().formatName;
  table_.Add(rec);
  OpenExisting(0);
  EXPECT_EQ(editor_.formatSelection(), GetParam().selection);
}

// "custom" and "Custom10" both give 3: the first is the first name starting with it, the second is
// exact; "" and "Gone" fall back to 0.
INSTANTIATE_TEST_SUITE_P(Cases, FormatSelectionTest,
                         ::testing::Values(FormatCase{"SVCD", 1}, FormatCase{"dv", 2},
                                           FormatCase{"custom", 3}, FormatCase{"Custom10", 3},
                                           FormatCase{"avi", 4}, FormatCase{"Gone", 0},
                                           FormatCase{"", 0}));

TEST_F(TimeRecordEditorTest, EnablingRulesFollowOnceOnlyAndTheSource) {
  OpenNew();
  EXPECT_TRUE(editor_.datePickerEnabled());
  EXPECT_FALSE(editor_.dayListEnabled());
  // A new entry is once-only, so the date picker is on and the day list off.
  EXPECT_TRUE(editor_.channelEnabled());  // the new entry's source is TV
  editor_.SetOnceOnly(false);
  // Source 0 is "SVideo", which turns the channel list off just as source 1 does.
  editor_.SelectSource(0);
  EXPECT_FALSE(editor_.datePickerEnabled());
  EXPECT_TRUE(editor_.dayListEnabled());
  EXPECT_FALSE(editor_.channelEnabled());
}

TEST_F(TimeRecordEditorTest, BrowseOffersAviFilesForTheMpeg4Format) {
  OpenNew();
  dialogs_.chosenPath = "/v/film.avi";
  // Index 4 is "Avi", the only format that makes Browse ask for .avi files.
  editor_.SelectFormat(4);
  editor_.Browse();
  // Index 3 is "Custom10", which gets the MPEG filter.
  editor_.SelectFormat(3);
  // With no chosen path the fake dialog acts as cancelled.
  dialogs_.chosenPath.reset();
  editor_.Browse();
  ASSERT_EQ(dialogs_.requests.size(), 2u);
  EXPECT_EQ(dialogs_.requests[0].filterName, "MPEG4 Files (*.avi)");
  EXPECT_EQ(dialogs_.requests[0].pattern, "*.avi");
  EXPECT_EQ(dialogs_.requests[0].defaultExtension, "avi");
  EXPECT_EQ(dialogs_.requests[1].filterName, "MPEG Files (*.mpg)");
  EXPECT_EQ(dialogs_.requests[1].pattern, "*.mpg");
  EXPECT_EQ(dialogs_.requests[1].defaultExtension, "mpg");
  EXPECT_EQ(editor_.video(), "/v/film.avi");  // a cancelled dialog changes nothing
}

TEST_F(TimeRecordEditorTest, ApplyStoresANewEntryAndRebuildsTheDay) {
  OpenNew();
  editor_.SetName("Evening");
  editor_.SetDate({2024, 5, 15});
  editor_.SetTime({18, 0, 0});
  // 23:59:59 is stored as 23*3600 + 59*60 + 59 = 86399 s.
  editor_.SetLength({23, 59, 59});
  editor_.SelectFormat(4);
  editor_.SelectChannel(0);
  editor_.SetShutDown(true);
  ASSERT_TRUE(editor_.Apply());
  MRecObj expected = MRecObj::New(kNoon);
  expected.name = "Evening";
  expected.startTime = Utc(2024, 5, 15, 18, 0, 0);
  expected.length = 86399;
  // The day bit set when the page created the new entry is stored unchanged, because the day list
  // is disabled for once-only entries.
  expected.weekDays = 1 << 4;
  expected.shutDown = true;
  expected.formatIndex = 4;
  expected.formatName = "Avi";
  expected.channelIndex = 0;
  // Channel 0's frequency comes from the fixture's channel list; the source stays at 2 (TV) from
  // the new entry.
  expected.channelFreq = 100000;
  expected.sourceIndex = 2;
  // The "<default>" placeholder in the video field is stored as an empty file name.
  expected.fileName = "";
  EXPECT_EQ(table_.Snapshot(), std::vector<MRecObj>{expected});
  // Apply rebuilt the day's alarms, so the new entry's start is first in the queue.
  EXPECT_EQ(alarm_.queue().front(), (AlarmEvent{expected.startTime, AlarmEvent::kStart}));
  // Apply switches to page 14, the same page Cancel goes back to.
  EXPECT_EQ(dialogs_.pages, std::vector<int>{14});
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(TimeRecordEditorTest, LengthPickerStopsAt23h59m59s) {
  OpenNew();
  editor_.SetLength({24, 60, 75});
  // Each part is clamped on its own: hours to 23, minutes to 59, seconds to 59.
  EXPECT_EQ(editor_.length(), (TimeRecordEditor::TimeOfDay{23, 59, 59}));
}

// One input to Apply: what also names the generated test, message 0 means accepted, a positive
// value is the expected numbered message, and a negative value means the bad-file-name text; focus
// is the control expected to hold focus afterwards.
struct ApplyCase {
  const char* what;
  void (*enter)(TimeRecordEditor&);
  int message;  // 0: accepted
  Field focus;
};

class ApplyCheckTest : public TimeRecordEditorTest,
                       public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyCheckTest, RefusalShowsItsMessageFocusesItsControlAndStoresNothing) {
  // An existing entry named "Taken" gives the name check something to clash with.
  table_.Add(Once("Taken", kNoon + 3600, 60));
  OpenNew();
  for (int day = 1; day <= 7; ++day) {
    // All day boxes are cleared so only the case's own step decides whether a day is checked.
    editor_.SetDayChecked(day, false);
  }
  GetParam().enter(editor_);
  const bool stored = editor_.Apply();
  EXPECT_EQ(stored, GetParam().message == 0);
  // A refused Apply leaves the table at its one existing entry; an accepted one adds the new
  // entry.
  EXPECT_EQ(table_.Count(), stored ? 2 : 1);
  EXPECT_EQ(editor_.focus(), GetParam().focus);
  if (GetParam().message > 0) {
    EXPECT_EQ(dialogs_.messages, std::vector<int>{GetParam().message});
  } else if (GetParam().message < 0) {
    EXPECT_EQ(dialogs_.texts, std::vector<std::string>{kBadFileNameText});
  }
}

// Where several inputs are wrong, only the first check in the order days, name, length reports,
// and the file name and date have their own refusals.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyCheckTest,
    ::testing::Values(
        ApplyCase{"OnceOnlyWithoutDays", [](TimeRecordEditor&) {}, 0, Field::kNone},
        ApplyCase{"WeeklyWithoutDays", [](TimeRecordEditor& e) { e.SetOnceOnly(false); }, 49,
                  Field::kDayList},
        ApplyCase{"WeeklyWithADay",
                  [](TimeRecordEditor& e) {
                    // Weekly with one checked day passes the day check that "WeeklyWithoutDays"
                    // fails.
                    e.SetOnceOnly(false);
                    e.SetDayChecked(2, true);
                  },
                  0, Field::kNone},
        ApplyCase{"EmptyName", [](TimeRecordEditor& e) { e.SetName(""); }, 45, Field::kName},
        ApplyCase{"NameOfAnotherEntry", [](TimeRecordEditor& e) { e.SetName("Taken"); }, 45,
                  Field::kName},
        ApplyCase{"ZeroLength",
                  [](TimeRecordEditor& e) {
                    // A zero length is refused with message 48 and focus on the length picker.
                    e.SetLength({0, 0, 0});
                  },
                  48, Field::kLength},
        ApplyCase{"DaysCheckedBeforeName",
                  [](TimeRecordEditor& e) {
                    // Days, name and length are all wrong here; only message 49 for the day list
                    // appears, so the day check comes first.
                    e.SetOnceOnly(false);
                    e.SetName("");
                    e.SetLength({0, 0, 0});
                  },
                  49, Field::kDayList},
        ApplyCase{"NameCheckedBeforeLength",
                  [](TimeRecordEditor& e) {
                    // A clashing name and a zero length together report the name, so the name
                    // check comes before the length check.
                    e.SetName("Taken");
                    e.SetLength({0, 0, 0});
                  },
                  45, Field::kName},
        ApplyCase{"LineFeedInTheName", [](TimeRecordEditor& e) { e.SetName("a\nb"); }, 45,
                  Field::kName},
        ApplyCase{"LineFeedInTheFileName", [](TimeRecordEditor& e) { e.SetVideo("/v/a\nb.mpg"); },
                  -1, Field::kVideo},
        ApplyCase{"DateTheFileCannotHold",
                  [](TimeRecordEditor& e) {
                    // A start date in 2107 is refused with message 49, the same number as the
                    // day-list refusal, but with focus on the date picker.
                    e.SetDate({2107, 1, 1});
                  },
                  49, Field::kDatePicker}),
    [](const ::testing::TestParamInfo<ApplyCase>& param) { return std::string(param.param.what); });

// The name check skips the entry being modified, so keeping "B" passes, while "A" of the other
// entry is refused.
TEST_F(TimeRecordEditorTest, ModifyKeepsItsNameButMayNotTakeAnothers) {
  table_.Add(Once("A", kNoon + 60, 60));
  table_.Add(Once("B", kNoon + 120, 60));
  OpenExisting(1);
  editor_.SetLength({0, 5, 0});
  ASSERT_TRUE(editor_.Apply());
  // 0:05:00 is stored as 300 s.
  EXPECT_EQ(table_.GetAt(1)->length, 300);

  OpenExisting(1);
  editor_.SetName("A");
  EXPECT_FALSE(editor_.Apply());
  EXPECT_EQ(dialogs_.messages, std::vector<int>{45});
  // After a refusal the page keeps its values, so a second Apply with a new name stores them.
  editor_.SetName("C");
  ASSERT_TRUE(editor_.Apply());
  EXPECT_EQ(table_.GetAt(0)->name, "A");
  EXPECT_EQ(table_.GetAt(1)->name, "C");
  // Modify replaces its entry in place, so the count stays at two.
  EXPECT_EQ(table_.Count(), 2);
}

// The entry being modified moves from index 1 to index 0 while the page is open; Apply must still
// write into "B" and not into whatever now sits at index 1.
TEST_F(TimeRecordEditorTest, ModifyStoresIntoItsOwnEntryWhenTheTableChangedMeanwhile) {
  table_.Add(Once("A", kNoon + 60, 60));
  table_.Add(Once("B", kNoon + 120, 60));
  table_.Add(Once("C", kNoon + 180, 60));
  OpenExisting(1);
  table_.RemoveByName("A");  // a once-only entry finished recording meanwhile
  editor_.SetLength({0, 2, 0});
  ASSERT_TRUE(editor_.Apply());
  ASSERT_EQ(table_.Count(), 2);
  EXPECT_EQ(table_.GetAt(0)->name, "B");
  EXPECT_EQ(table_.GetAt(0)->length, 120);
  // "C", now at index 1, keeps its original 60 s.
  EXPECT_EQ(table_.GetAt(1)->length, 60);
}

TEST_F(TimeRecordEditorTest, ModifyIsRefusedWhenTheEntryStartedRecordingMeanwhile) {
  table_.Add(Once("A", kNoon + 60, 60));
  OpenExisting(0);
  // The entry starts running after the page was opened, so Apply itself checks the running name,
  // not only Modify.
  running_ = "A";
  editor_.SetLength({0, 2, 0});
  EXPECT_FALSE(editor_.Apply());
  // Apply refuses with message 35091, the same number the table page shows for Modify on a running
  // entry.
  EXPECT_EQ(dialogs_.messages, std::vector<int>{35091});
  EXPECT_EQ(table_.GetAt(0)->length, 60);
}

TEST_F(TimeRecordEditorTest, CancelAndHidingLeaveTheTableAndEditANewEntryNext) {
  table_.Add(Once("A", kNoon + 60, 60));
  OpenExisting(0);
  editor_.SetName("Changed");
  editor_.Cancel();
  // Cancel switches to page 14 without touching the table.
  EXPECT_EQ(dialogs_.pages, std::vector<int>{14});
  editor_.Hide();
  EXPECT_FALSE(editor_.modifying());
  // Hiding resets the page to a new entry; with one entry in the table the offered name is
  // "Name1".
  EXPECT_EQ(editor_.edited().name, "Name1");
  editor_.Show();
  editor_.SetName("New");
  ASSERT_TRUE(editor_.Apply());
  EXPECT_EQ(table_.Count(), 2);
  // "A" keeps its name, so the "Changed" typed before Cancel was discarded.
  EXPECT_EQ(table_.GetAt(0)->name, "A");
}

}  // namespace
}  // namespace brisk
