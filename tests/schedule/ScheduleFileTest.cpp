/*
 * Checks ScheduleFile's binary layout and MRecObjTable's Load, Save and lookups. A file is a
 * 32-bit count followed by entries. Each entry has nine little-endian 32-bit fields, three texts
 * each ended by a line feed, then a 32-bit channel frequency. The tests cover exact bytes, round
 * trips, how loading treats damaged files, entries that Save refuses, and a read-only target that
 * Save cannot replace.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "schedule/MRecObjTable.h"
#include "schedule/ScheduleFile.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// Lowest byte first. For example, 1800 (0x708) becomes 08 07 00 00.
std::string U32(uint32_t v) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) {
    out += static_cast<char>(v >> shift & 0xFF);
  }
  return out;
}

MRecObj Sample() {
  MRecObj rec;
  rec.name = "News";
  rec.startTime = 1'700'000'000;
  rec.length = 1800;
  rec.weekDays = 0x0A;
  rec.onceOnly = false;
  rec.shutDown = true;
  rec.channelIndex = 3;
  rec.formatIndex = 2;
  rec.reserved = -7;
  rec.sourceIndex = 2;
  rec.fileName = "/v/news.mpg";
  rec.formatName = "DVD";
  rec.channelFreq = 175250;
  return rec;
}

// The bytes of Sample(), field by field in the file's order.
std::string SampleBytes() {
  // Byte offsets are weekDays 0, onceOnly 4, shutDown 8, channelIndex 12, formatIndex 16, reserved
  // 20, sourceIndex 24, length 28 and startTime 32. The texts take bytes 36 to 56, and the
  // frequency takes 57 to 60, so an entry is 61 bytes long. onceOnly false is stored as 0 and
  // shutDown true as 1.
  return U32(0x0A) + U32(0) + U32(1) + U32(3) + U32(2) + U32(static_cast<uint32_t>(-7)) + U32(2) +
         U32(1800) + U32(1'700'000'000) + "News\n" + "/v/news.mpg\n" + "DVD\n" + U32(175250);
}

TEST(ScheduleFileTest, EntryIsWrittenInTheFilesFieldOrder) {
  std::string bytes;
  ASSERT_TRUE(ScheduleFile::Serialize({Sample()}, &bytes));
  // The count 1 comes before the entry's bytes.
  EXPECT_EQ(bytes, U32(1) + SampleBytes());
}

TEST(ScheduleFileTest, EmptyTableIsFourZeroBytes) {
  std::string bytes;
  ASSERT_TRUE(ScheduleFile::Serialize({}, &bytes));
  EXPECT_EQ(bytes, std::string(4, '\0'));
}

class RoundTripTest : public ::testing::TestWithParam<MRecObj> {};

TEST_P(RoundTripTest, SavedAndLoadedEntriesAreEqualFieldForField) {
  test::TempDir dir;
  MRecObjTable table;
  table.Add(GetParam());
  table.Add(Sample());
  ASSERT_TRUE(table.Save(dir.File("Schedule.ini")));
  MRecObjTable loaded;
  ASSERT_TRUE(loaded.Load(dir.File("Schedule.ini")));
  // Each parameter is saved beside Sample() and loaded back, so the loaded table must be equal to
  // the saved one entry by entry.
  EXPECT_EQ(loaded.Snapshot(), table.Snapshot());
}

MRecObj WithEmptyTexts() {
  MRecObj rec = Sample();
  rec.name.clear();
  rec.fileName.clear();
  rec.formatName.clear();
  return rec;
}
MRecObj After2038() {
  MRecObj rec = Sample();
  rec.startTime = 4'102'444'800;  // 2100-01-01
  return rec;
}
MRecObj LastStorableSecond() {
  MRecObj rec = Sample();
  // This is the last start time the file can hold. The negative length and channel index must also
  // come back unchanged.
  rec.startTime = ScheduleFile::kMaxStoredTime;
  rec.length = -5;
  rec.channelIndex = -1;
  return rec;
}

INSTANTIATE_TEST_SUITE_P(Entries, RoundTripTest,
                         ::testing::Values(MRecObj{}, WithEmptyTexts(), After2038(),
                                           LastStorableSecond()));

TEST(ScheduleFileTest, EmptyTextsAreStoredAsALoneLineFeed) {
  std::string bytes;
  ASSERT_TRUE(ScheduleFile::Serialize({WithEmptyTexts()}, &bytes));
  // With all three texts empty, the start time is followed directly by three line feeds and then
  // the frequency.
  EXPECT_NE(bytes.find(U32(1'700'000'000) + "\n\n\n" + U32(175250)), std::string::npos);
}

TEST(ScheduleFileTest, ReadingKeepsWeekdayBitsUpToSevenAndTakesAnyNonZeroFlagAsTrue) {
  std::string entry = SampleBytes();
  // This overwrites the first three fields, weekDays, onceOnly and shutDown, at bytes 0 to 11.
  // Only the low byte of weekDays is kept (0x82). The values 7 and 0x80000000 both read as true.
  entry.replace(0, 12, U32(0xFFFFFF82) + U32(7) + U32(0x80000000));
  std::vector<MRecObj> out;
  ASSERT_TRUE(ScheduleFile::Parse(U32(1) + entry, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].weekDays, 0x82);
  EXPECT_TRUE(out[0].onceOnly);
  EXPECT_TRUE(out[0].shutDown);
}

TEST(ScheduleFileTest, StartTimesWithTheTopBitSetReadAsTimesAfter2038) {
  std::string entry = SampleBytes();
  // Offset 32 is the start time. 0xF0000000 is read as an unsigned value, so it becomes a time
  // after 2038 rather than a negative one.
  entry.replace(32, 4, U32(0xF0000000));
  std::vector<MRecObj> out;
  ASSERT_TRUE(ScheduleFile::Parse(U32(1) + entry, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].startTime, std::time_t{0xF0000000});
}

std::string CaseName(std::string name) {
  for (char& c : name) {
    c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

struct DamageCase {
  const char* what;
  std::string bytes;
  size_t kept;
};

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, LoadingStopsAtTheDamageAndKeepsCompleteEntries) {
  test::TempDir dir;
  test::WriteFile(dir.File("Schedule.ini"), GetParam().bytes);
  MRecObjTable table;
  // Load appends to what the table already holds, so the entry added here stays at index 0 and the
  // loaded entries follow it.
  table.Add(MRecObj{});  // loading appends to what the table holds
  EXPECT_FALSE(table.Load(dir.File("Schedule.ini")));
  // Load fails on each case but keeps the entries it read completely before the damage.
  ASSERT_EQ(table.Count(), static_cast<int>(1 + GetParam().kept));
  for (int i = 1; i < table.Count(); ++i) {
    EXPECT_EQ(*table.GetAt(i), Sample());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamageCase{"count only", U32(2), 0}, DamageCase{"short count", std::string(3, '\0'), 0},
        DamageCase{"count larger than the entries", U32(3) + SampleBytes() + SampleBytes(), 2},
        DamageCase{"huge count", U32(0xFFFFFFFF) + SampleBytes(), 1},
        DamageCase{"cut in a number", U32(2) + SampleBytes() + SampleBytes().substr(0, 10), 1},
        DamageCase{"text without its line feed",
                   U32(2) + SampleBytes() + SampleBytes().substr(0, 38), 1},
        DamageCase{"cut before the last field",
                   U32(2) + SampleBytes() + SampleBytes().substr(0, 58), 1}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return CaseName(param.param.what); });

TEST(ScheduleFileTest, MissingFileFailsAndLeavesTheTableEmpty) {
  test::TempDir dir;
  MRecObjTable table;
  EXPECT_FALSE(table.Load(dir.File("Schedule.ini")));
  // A missing file makes Load fail and leaves the table with no entries.
  EXPECT_EQ(table.Count(), 0);
}

struct UnstorableCase {
  const char* what;
  MRecObj rec;
};

class UnstorableTest : public ::testing::TestWithParam<UnstorableCase> {};

TEST_P(UnstorableTest, SaveRefusesAndTheOldFileStands) {
  test::TempDir dir;
  const std::string path = dir.File("Schedule.ini");
  MRecObjTable old;
  old.Add(Sample());
  ASSERT_TRUE(old.Save(path));
  const std::string before = test::ReadFile(path);

  MRecObjTable table;
  table.Add(Sample());
  table.Add(GetParam().rec);
  // Save refuses the whole table because one entry cannot be stored, and the file saved earlier
  // keeps its bytes.
  EXPECT_FALSE(table.Save(path));
  EXPECT_EQ(test::ReadFile(path), before);
}

// A pointer to member lets one helper put a line feed into any of the three text fields. A line
// feed would end the text early in the file.
MRecObj WithText(std::string MRecObj::*field) {
  MRecObj rec = Sample();
  rec.*field = "two\nlines";
  return rec;
}
MRecObj At(std::time_t t) {
  MRecObj rec = Sample();
  rec.startTime = t;
  return rec;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnstorableTest,
    ::testing::Values(UnstorableCase{"name", WithText(&MRecObj::name)},
                      UnstorableCase{"fileName", WithText(&MRecObj::fileName)},
                      UnstorableCase{"formatName", WithText(&MRecObj::formatName)},
                      UnstorableCase{"before1970", At(-1)},
                      UnstorableCase{"after2106", At(ScheduleFile::kMaxStoredTime + 1)}),
    [](const ::testing::TestParamInfo<UnstorableCase>& param) {
      return CaseName(param.param.what);
    });

// A save that cannot replace the file (here: one the user made read-only)
// leaves the old timetable as it was.
TEST(ScheduleFileTest, SaveThatCannotWriteLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("Schedule.ini");
  MRecObjTable old;
  old.Add(Sample());
  ASSERT_TRUE(old.Save(path));
  const std::string before = test::ReadFile(path);
  // 0444 makes the file read-only for everyone, so replacing it must fail.
  std::filesystem::permissions(path, std::filesystem::perms(0444));
  MRecObjTable table;
  EXPECT_FALSE(table.Save(path));
  EXPECT_EQ(test::ReadFile(path), before);
  // The directory must hold only the original file afterwards.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary left behind
}

TEST(MRecObjTableTest, PositionsOutsideTheTableChangeNothing) {
  MRecObjTable table;
  table.Add(Sample());
  // With one entry, index 1 is one past the end and -1 is before the start. Neither index changes
  // anything.
  EXPECT_FALSE(table.Replace(1, MRecObj{}));
  EXPECT_FALSE(table.Replace(-1, MRecObj{}));
  EXPECT_FALSE(table.GetAt(1));
  table.RemoveAt(5);
  // The stored name is "News", so "news" matches nothing.
  table.RemoveByName("news");  // names are compared byte for byte
  EXPECT_EQ(table.Snapshot(), std::vector<MRecObj>{Sample()});
}

TEST(MRecObjTableTest, NameLookupsTakeTheFirstMatch) {
  MRecObjTable table;
  MRecObj first = Sample();
  MRecObj second = Sample();
  second.length = 99;
  table.Add(first);
  table.Add(second);
  EXPECT_EQ(table.FindByName("News")->length, 1800);
  // RemoveByName removes only the first match, so the second entry, with length 99, stays.
  table.RemoveByName("News");
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.GetAt(0)->length, 99);
}

}  // namespace
}  // namespace brisk
