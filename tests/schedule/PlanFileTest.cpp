/*
 * Checks the plan note, an INI-style file with a [RecObj] section. Write puts an entry's name,
 * start time and length into that section and keeps every other key and section. Take looks the
 * note's name up in a table, returns the matching entry and deletes the note. The parameterised
 * suite feeds notes that Take cannot use and checks that it returns nothing and still deletes the
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/IniFile.h"
#include "schedule/PlanFile.h"
#include "tests/platform/TempDir.h"
#include "tests/schedule/ScheduleFakes.h"

namespace brisk {
namespace {

class PlanFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File(PlanFile::kFileName); }

  // With the zone set to UTC0, local time equals UTC, so the Time key Write produces matches the
  // Utc() value field for field.
  test::ScopedTimeZone zone_{"UTC0"};
  test::TempDir dir_;
};

MRecObj Entry(const std::string& name) {
  MRecObj rec;
  rec.name = name;
  rec.startTime = test::Utc(2024, 7, 1, 20, 30, 5);
  // 90061 = 86400 + 3600 + 60 + 1, so the Length key below reads 1,1,1,1.
  rec.length = 90061;
  return rec;
}

TEST_F(PlanFileTest, WriteSetsTheThreeKeysAndKeepsTheRest) {
  test::WriteFile(Path(), "[RecObj]\r\nName=Old\r\nExtra=1\r\n[Other]\r\nKey=2\r\n");
  ASSERT_TRUE(PlanFile::Write(Path(), Entry("News")));
  // Name is replaced where it stood and Extra is kept; Time and Length are added at the end of
  // [RecObj], before [Other] begins.
  EXPECT_EQ(test::ReadFile(Path()),
            "[RecObj]\r\nName=News\r\nExtra=1\r\nTime=2024,07,01,20,30,05\r\nLength=1,1,1,1\r\n"
            "[Other]\r\nKey=2\r\n");
}

TEST_F(PlanFileTest, TakeAnswersTheNamedEntryAndDeletesTheNote) {
  MRecObjTable table;
  table.Add(Entry("Other"));
  MRecObj due = Entry("A; late show");  // the whole name counts, ";" included
  due.length = 30;
  table.Add(due);
  ASSERT_TRUE(PlanFile::Write(Path(), due));
  // Take matches on the whole name and returns the entry with length 30, not the other entry.
  EXPECT_EQ(PlanFile::Take(Path(), table), due);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

struct NoteCase {
  const char* what;
  std::string text;
};

class UnusableNoteTest : public PlanFileTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(UnusableNoteTest, NoEntryAndTheNoteIsDeleted) {
  MRecObjTable table;
  table.Add(Entry("A"));
  test::WriteFile(Path(), GetParam().text);
  // Every case here fails to find "A", whether the name is unknown, missing, outside [RecObj] or
  // unreadable, and the note is removed anyway.
  EXPECT_FALSE(PlanFile::Take(Path(), table));
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableNoteTest,
    ::testing::Values(NoteCase{"UnknownName", "[RecObj]\r\nName=B\r\n"},
                      NoteCase{"NoName", "[RecObj]\r\nTime=2024,07,01,20,30,05\r\n"},
                      NoteCase{"NoSection", "[Other]\r\nName=A\r\n"}, NoteCase{"Empty", ""},
                      NoteCase{"Binary", std::string("\0\xff\n[", 4)}),
    [](const ::testing::TestParamInfo<NoteCase>& param) { return std::string(param.param.what); });

TEST_F(PlanFileTest, NoNoteNoEntry) {
  MRecObjTable table;
  table.Add(Entry("A"));
  // Without a note file, Take finds nothing.
  EXPECT_FALSE(PlanFile::Take(Path(), table));
}

}  // namespace
}  // namespace brisk
