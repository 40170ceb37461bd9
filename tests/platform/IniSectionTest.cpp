/*
 * Tests how IniSection reads and writes values in a section, and the ParseIniInt and
 * ParseIniDouble helpers. Values read from parsed text are cut at the first semicolon and not
 * trimmed, and key lookup trims only trailing spaces of the stored key. Every getter tested here
 * leaves its output untouched when the key is missing. Setters replace the whole raw value and
 * append new keys exactly as passed. IniTimeTest fixes the local time zone for the time getter and
 * restores the caller's TZ afterwards, so results do not depend on the machine.
 */
#include "platform/IniSection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/IniFile.h"

namespace brisk {
namespace {

// Builds a file from text with Parse alone, with no path and no disk access.
IniFile Parsed(const std::string& text) {
  IniFile file;
  file.Parse(text);
  return file;
}

TEST(IniSectionTest, ValueIsCutAtFirstSemicolonAndNotTrimmed) {
  IniFile file = Parsed("[S]\nBrightness=114 ; default\nPath=C:\\a;b\n");
  IniSection& s = file.GetSection("S");
  int number = 0;
  std::string text;
  EXPECT_TRUE(s.GetInt("Brightness", number));
  EXPECT_EQ(number, 114);
  EXPECT_TRUE(s.GetString("Brightness", text));
  // The space before the semicolon is kept, although GetInt above still reads 114 from the same
  // value.
  EXPECT_EQ(text, "114 ");
  EXPECT_TRUE(s.GetString("Path", text));
  // The cut also hits a semicolon used as data, so "C:\a;b" reads as "C:\a".
  EXPECT_EQ(text, "C:\\a");
}

TEST(IniSectionTest, KeyLookupTrimsOnlyTrailingSpacesOfStoredKey) {
  IniFile file = Parsed("[S]\nKey =5\n Lead=6\nTab\t=7\n");
  IniSection& s = file.GetSection("S");
  int n = -1;
  // The stored key "Key " has its trailing space trimmed before comparing, so "Key" matches.
  EXPECT_TRUE(s.GetInt("Key", n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(s.GetInt("Lead", n));  // leading blank is significant
  EXPECT_TRUE(s.GetInt(" Lead", n));
  EXPECT_FALSE(s.GetInt("Tab", n));   // only the space character is trimmed
  EXPECT_FALSE(s.GetInt("Key ", n));  // trailing blank of the wanted key counts
  EXPECT_FALSE(s.GetInt("key", n));   // case-sensitive
}

TEST(IniSectionTest, MissingKeyLeavesOutValuesUntouched) {
  IniSection s("S");
  int n = 42;
  unsigned int u = 7;
  double d = 1.5;
  std::string text = "keep";
  std::vector<std::string> list{"x"};
  std::time_t t = 99;
  // Each getter returns false on a missing key and leaves its output as it was, so callers can
  // preload defaults.
  EXPECT_FALSE(s.GetInt("k", n));
  EXPECT_FALSE(s.GetUInt("k", u));
  EXPECT_FALSE(s.GetDouble("k", d));
  EXPECT_FALSE(s.GetString("k", text));
  EXPECT_FALSE(s.GetStringList("k", list, ','));
  EXPECT_FALSE(s.GetTime("k", t));
  EXPECT_EQ(n, 42);
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(t, 99);
}

TEST(IniSectionTest, NumberParsing) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"12abc", 12},
      {"  -7", -7},
      {"+3", 3},
      {"abc", 0},
      {"", 0},
      {" 0x10", 0},
      {"2147483647", 2147483647},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"\t 15 ;", 15},
      {"- 5", 0},
  };
  // Leading blanks and a sign directly before the digits are accepted, and digits are read up to
  // the first non-digit. With no digits the result is 0; " 0x10" stops at the x after reading 0;
  // "- 5" fails because of the blank after the sign. Values beyond int are clamped, for example
  // 99999999999 gives 2147483647.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseIniInt(c.text), c.expected) << '"' << c.text << '"';
  }
  struct DoubleCase {
    const char* text;
    double expected;
  } doubles[] = {
      {"1.5", 1.5},  {" -2.25x", -2.25}, {".5", 0.5}, {"3.", 3.0},
      {"1e3", 1000}, {"2e", 2.0},        {"x", 0.0},  {"-.", 0.0},
  };
  // The fraction and exponent are optional: an exponent without digits, as in "2e", is ignored,
  // and "-." has no digits at all, so it yields 0.
  for (const DoubleCase& c : doubles) {
    EXPECT_DOUBLE_EQ(ParseIniDouble(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(IniSectionTest, UnsignedAndSignedRoundTrip) {
  IniSection s("S");
  // 4294967295u converts to the int -1 and is stored as "-1"; GetUInt reads that text back as
  // 4294967295, so unsigned values round trip through signed text.
  s.SetInt("u", static_cast<int>(4294967295u));
  EXPECT_EQ(s.entries()[0].value, "-1");
  unsigned int u = 0;
  EXPECT_TRUE(s.GetUInt("u", u));
  EXPECT_EQ(u, 4294967295u);
}

TEST(IniSectionTest, StringListSplit) {
  struct Case {
    const char* value;
    std::vector<std::string> items;
  } cases[] = {
      {"C:\\,D:\\", {"C:\\", "D:\\"}},
      {",C:\\", {",C:\\"}},
      {"C:\\,,D:\\", {"C:\\", "", "D:\\"}},
      {"one", {"one"}},
      {"a,", {"a", ""}},
  };
  // Every comma splits, giving empty items for ",," and for a trailing comma, but a value that
  // starts with the separator stays a single item.
  for (const Case& c : cases) {
    IniSection s("S");
    s.SetString("L", c.value);
    std::vector<std::string> out;
    EXPECT_TRUE(s.GetStringList("L", out, ','));
    EXPECT_EQ(out, c.items) << c.value;
  }
  IniSection s("S");
  s.SetString("L", "");
  std::vector<std::string> out{"kept"};
  // An empty value gives false and leaves the list as it was.
  EXPECT_FALSE(s.GetStringList("L", out, ','));
  EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST(IniSectionTest, StringListJoinAppendsAfterExistingItems) {
  IniSection s("S");
  s.SetStringList("L", {"C:/", "D:/"}, ',');
  EXPECT_EQ(s.entries()[0].value, "C:/,D:/");
  // An empty list is written as an empty value.
  s.SetStringList("E", {}, ',');
  EXPECT_EQ(s.entries()[1].value, "");
  std::vector<std::string> out{"first"};
  // GetStringList appends to out rather than replacing it, so "first" stays in front.
  s.GetStringList("L", out, ',');
  EXPECT_EQ(out, (std::vector<std::string>{"first", "C:/", "D:/"}));
}

TEST(IniSectionTest, SettersReplaceWholeRawValueAndAppendNewKeysAsPassed) {
  IniFile file = Parsed("[S]\nA =1 ; note\n");
  IniSection& s = file.GetSection("S");
  // "A " is found by its trimmed key; the stored key keeps its space, and the whole raw value,
  // including "; note", is replaced by "2".
  s.SetInt("A", 2);
  // A new key is stored as passed, trailing space included, so it would only be found by a lookup
  // that trims it.
  s.SetString("B ", "x");
  ASSERT_EQ(s.entries().size(), 2u);
  EXPECT_EQ(s.entries()[0].key, "A ");
  EXPECT_EQ(s.entries()[0].value, "2");
  EXPECT_EQ(s.entries()[1].key, "B ");
}

class IniTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records whether TZ was set at all, so TearDown can either restore it or unset it.
    const char* old = std::getenv("TZ");
    saved_ = old ? old : "";
    hadTz_ = old != nullptr;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // no zone files needed
    // tzset makes mktime and the library's local-time conversions use the TZ just set.
    tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Converts a local calendar time with mktime; tm_isdst = -1 lets mktime decide summer time
  // itself, so expected values follow the TZ set in SetUp.
  static std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  }
  std::string saved_;
  bool hadTz_ = false;
};

TEST_F(IniTimeTest, ReadsSixCommaSeparatedFieldsAsLocalTime) {
  struct Case {
    const char* value;
    bool ok;
    std::time_t expected;
  } cases[] = {
      {"2004,7,1,20,30,0", true, Local(2004, 7, 1, 20, 30, 0)},
      {"2004,07,01", true, Local(2004, 7, 1, 0, 0, 0)},
      {"2004,1,15,3,4,5;x", true, Local(2004, 1, 15, 3, 4, 5)},
      {"1,2,3", false, 0},
      // Out-of-range fields fold into the next larger unit instead of
      // overflowing; times the calendar cannot hold are refused.
      {"2004,13,1,0,0,0", true, Local(2005, 1, 1, 0, 0, 0)},
      {"2004,-23,1", true, Local(2002, 1, 1, 0, 0, 0)},
      {"-9999999999,1,1,0,0,0", false, 0},
      {"2147483647,2147483647,1", false, 0},
  };
  // Missing time fields read as 0 and text after ';' is ignored. Month 13 rolls into January of
  // the next year, and month -23 (month index -24) goes back two whole years to January 2002.
  for (const Case& c : cases) {
    IniSection s("S");
    s.SetString("T", c.value);
    std::time_t t = 0;
    EXPECT_EQ(s.GetTime("T", t), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(t, c.expected) << c.value;
    }
  }
  // 1 July 2004 20:30 in Berlin is summer time: 18:30 UTC.
  IniSection s("S");
  s.SetString("T", "2004,7,1,20,30,0");
  std::time_t t = 0;
  ASSERT_TRUE(s.GetTime("T", t));
  EXPECT_EQ(t, 1088706600);
}

}  // namespace
}  // namespace brisk
