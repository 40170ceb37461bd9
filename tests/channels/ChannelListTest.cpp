/*
 * Tests ChannelEntry flags and ChannelList's lookup, value parsing, file save and load, editing
 * and sorting, using a small temporary folder for file cases.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>

#include <filesystem>

#include "channels/ChannelList.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// The expected numbers require the following. HasFlags(0) holds only while flags are 0, and
// ClearFlag(0) turns 0 into 1 but leaves other values alone. The favourite bit makes 1 into 3, and
// SetFlag(0) clears everything back to 0.
TEST(ChannelEntryTest, FlagOperations) {
  ChannelEntry entry;
  EXPECT_TRUE(entry.HasFlags(0));
  entry.ClearFlag(0);  // a flagless entry becomes listed
  EXPECT_EQ(entry.flags, 1);
  entry.SetFlag(kChannelFavourite);
  EXPECT_EQ(entry.flags, 3);
  EXPECT_TRUE(entry.HasFlags(kChannelFavourite));
  EXPECT_FALSE(entry.HasFlags(0));
  entry.ClearFlag(0);  // flags are set: nothing changes
  EXPECT_EQ(entry.flags, 3);
  entry.ClearFlag(kChannelListed);
  EXPECT_EQ(entry.flags, 2);
  entry.SetFlag(0);
  EXPECT_EQ(entry.flags, 0);
}

// Three entries, out of frequency order, with Local as the only favourite (flags 3).
ChannelList Three() {
  ChannelList list;
  list.Add({"Local", 175250, 3});
  list.Add({"News", 55250, 1});
  list.Add({"Arts", 663250, 1});
  return list;
}

// The tolerance is 300 kHz: Local at 175250 matches from 174950 to 175550, and 175551 misses.
// FindExact accepts no difference at all. INT_MIN checks that the far end of int finds nothing.
TEST(ChannelListTest, FindByFrequencyWithinTheToleranceOrExactly) {
  const ChannelList list = Three();
  EXPECT_EQ(list.FindByFreq(175550), 0);
  EXPECT_EQ(list.FindByFreq(174950), 0);
  EXPECT_EQ(list.FindByFreq(175551), -1);
  EXPECT_EQ(list.FindExact(55250), 1);
  EXPECT_EQ(list.FindExact(55251), -1);
  EXPECT_EQ(list.FindByFreq(INT_MIN), -1);
}

// The value format is "freq,name,flags", and missing flags mean 1. The frequency is read up to the
// first non-digit, so "  -5x" gives -5 and "abc" gives 0, and it saturates at the int limits. The
// name runs from the first comma to the last, so "A,B,C" stays whole. An empty frequency or a
// value with no comma is refused.
TEST(ChannelListTest, ValuesOfTheFile) {
  struct Case {
    const char* value;
    bool taken;
    ChannelEntry entry;
  } cases[] = {
      {"175250,Local,3", true, {"Local", 175250, 3}},
      {"175250,News", true, {"News", 175250, 1}},
      {",X,1", false, {}},
      {"175250", false, {}},
      {"  -5x,Odd,0", true, {"Odd", -5, 0}},
      {"abc,Zero,2", true, {"Zero", 0, 2}},
      {"100,A,B,C,2", true, {"A,B,C", 100, 2}},
      {"99999999999,Far,1", true, {"Far", INT_MAX, 1}},  // saturates, no wrap
      {"-99999999999,Far,1", true, {"Far", INT_MIN, 1}},
      {"100,Semi;colon,1", true, {"Semi;colon", 100, 1}},
  };
  for (const Case& c : cases) {
    ChannelEntry entry;
    ASSERT_EQ(ChannelList::ParseValue(c.value, &entry), c.taken) << c.value;
    if (c.taken) {
      EXPECT_EQ(entry, c.entry) << c.value;
    }
  }
}

TEST(ChannelListTest, SaveAndLoadKeepOrderNamesFrequenciesAndFlags) {
  test::TempDir dir;
  const std::string path = dir.File(ChannelList::kFileName);
  const ChannelList saved = Three();
  ASSERT_TRUE(saved.Save(path));
  // Entries are written under keys 0 to n-1 of a [Channel] section, with CRLF line ends.
  EXPECT_EQ(test::ReadFile(path),
            "[Channel]\r\n0=175250,Local,3\r\n1=55250,News,1\r\n2=663250,Arts,1\r\n");
  ChannelList loaded;
  loaded.Add({"Old", 1, 1});
  // Load replaces what the list held, so "Old" is gone.
  ASSERT_TRUE(loaded.Load(path));
  EXPECT_EQ(loaded.entries(), saved.entries());
}

// A missing file empties the list and returns false. Values that fail to parse are skipped. The
// entries follow the file's order whatever their keys are, so the non-numeric key y still gives
// the first entry.
TEST(ChannelListTest, LoadSkipsBadValuesAndAMissingFileGivesAnEmptyList) {
  test::TempDir dir;
  const std::string path = dir.File(ChannelList::kFileName);
  ChannelList list = Three();
  EXPECT_FALSE(list.Load(path));
  EXPECT_EQ(list.size(), 0);
  test::WriteFile(path, "[Channel]\r\nx=,X,1\r\ny=49750,One\r\n7=nothing\r\n0=57250,Two,3\r\n");
  ASSERT_TRUE(list.Load(path));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.at(0), (ChannelEntry{"One", 49750, 1}));
  EXPECT_EQ(list.at(1), (ChannelEntry{"Two", 57250, 3}));
}

TEST(ChannelListTest, AFailedSaveLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File(ChannelList::kFileName);
  ASSERT_TRUE(Three().Save(path));
  const std::string before = test::ReadFile(path);
  // A folder where the temporary file would go makes the write fail.
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ChannelList other;
  other.Add({"New", 1, 1});
  const bool saved = other.Save(path);
  // Permissions are restored before any check or skip, so the temporary folder can be removed
  // afterwards.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root writes into read-only folders";
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(test::ReadFile(path), before);
}

TEST(ChannelListTest, NameWithALineBreakIsSavedOnOneLine) {
  test::TempDir dir;
  const std::string path = dir.File(ChannelList::kFileName);
  ChannelList list;
  list.Add({"Two\r\nLines", 100, 1});
  list.Add({"Next", 200, 1});
  ASSERT_TRUE(list.Save(path));
  ChannelList loaded;
  ASSERT_TRUE(loaded.Load(path));
  ASSERT_EQ(loaded.size(), 2);
  // The CR and the LF each become a space, giving two spaces between the words.
  EXPECT_EQ(loaded.at(0).name, "Two  Lines");
}

TEST(ChannelListTest, EditingOperations) {
  ChannelList list = Three();
  EXPECT_TRUE(list.Rename(1, "Headlines"));
  EXPECT_TRUE(list.SetFreq(1, 55300));
  // Toggling the favourite turns flags 1 into 3, and toggling again returns 1.
  EXPECT_TRUE(list.ToggleFavourite(1));
  EXPECT_EQ(list.at(1), (ChannelEntry{"Headlines", 55300, 3}));
  EXPECT_TRUE(list.ToggleFavourite(1));
  EXPECT_EQ(list.at(1).flags, 1);
  // Index 3 is past the end and -1 is before the start; both are refused and nothing changes.
  EXPECT_FALSE(list.Rename(3, "x"));
  EXPECT_FALSE(list.Remove(-1));

  EXPECT_TRUE(list.Move(0, 2));  // Local goes last, the others move up
  EXPECT_EQ(list.at(0).name, "Headlines");
  EXPECT_EQ(list.at(1).name, "Arts");
  EXPECT_EQ(list.at(2).name, "Local");
  EXPECT_TRUE(list.Move(2, 0));
  EXPECT_EQ(list.at(0).name, "Local");
  EXPECT_EQ(list.at(1).name, "Headlines");

  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(list.size(), 2);
  EXPECT_EQ(list.at(0).name, "Headlines");
}

// Column 1 sorts by name and column 2 by frequency. Descending frequency gives Arts (663250),
// Local (175250), News (55250), which is "ALN". Column 0 is accepted, but only its first name is
// checked. Column 3 is refused.
TEST(ChannelListTest, SortByEachColumnBothWays) {
  auto names = [](const ChannelList& list) {
    std::string s;
    for (const ChannelEntry& e : list.entries()) {
      s += e.name[0];
    }
    return s;
  };
  struct Case {
    int column;
    bool ascending;
    const char* order;
  } cases[] = {
      {1, true, "ALN"}, {1, false, "NLA"}, {2, true, "NLA"}, {2, false, "ALN"}, {0, false, "L"}};
  for (const Case& c : cases) {
    ChannelList list = Three();
    ASSERT_TRUE(list.Sort(c.column, c.ascending));
    EXPECT_TRUE(names(list).starts_with(c.order)) << c.column << c.ascending;
  }
  ChannelList list = Three();
  EXPECT_FALSE(list.Sort(3, true));
}

}  // namespace
}  // namespace brisk
