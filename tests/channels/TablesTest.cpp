/*
 * Tests the channel lookup data: country codes and names, the mapping from country to
 * video-standard bits, and the built-in frequency tables. TableSelector picks a table for a
 * country and table type, and a user point file, when present, wins over the built-in tables. The
 * tests also cover how malformed point-file sections are skipped, when a scan list is sent to a
 * fake device, and how city names are read per country code. Frequencies are stored as integer
 * hertz and compared here in megahertz.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "channels/BuiltInTables.h"
#include "channels/ChannelPointFile.h"
#include "channels/CityList.h"
#include "channels/CountryList.h"
#include "channels/TableSelector.h"
#include "channels/VideoStandards.h"
#include "tests/channels/ChannelFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

TEST(CountryListTest, OffersEveryCodeOnceInOrderWithTheSpecialEntries) {
  // The code list keeps its own order, from 93 first to 1201 last, including the repeated 1.
  ASSERT_EQ(CountryList::Codes().size(), 154u);
  EXPECT_EQ(CountryList::Codes().front(), 93);
  EXPECT_EQ(CountryList::Codes().back(), 1201);
  CountryList list;
  list.Build(false);
  ASSERT_TRUE(list.usable());
  const auto entries = list.Entries();
  EXPECT_EQ(entries.size(), 153u);  // 1 stands twice in the code list
  for (const auto& [code, name] : entries) {
    EXPECT_FALSE(name.empty()) << code;
  }
  EXPECT_EQ(entries.front().second, "Afghanistan");
  EXPECT_EQ(list.Name(1), "United States of America(IRC)");
  EXPECT_EQ(list.Name(1200), "United States of America(HRC)");
  EXPECT_EQ(list.Name(1201),
            "\xE4\xB8\xAD\xE5\x9B\xBD\xE5\xB9\xBF\xE4\xB8\x9C\xE4\xB8\x9C\xE5"
            "\x8D\x97\xE6\xB2\xBF\xE6\xB5\xB7");
  EXPECT_EQ(list.Name(886), "Taiwan");
  // An unknown code gives an empty name, not a failure.
  EXPECT_EQ(list.Name(999), "");
}

TEST(CountryListTest, TaiwanUnderATraditionalChineseLocale) {
  CountryList list;
  list.Build(true);
  EXPECT_EQ(list.Name(886), "\xE5\x8F\xB0\xE7\x81\xA3\xE5\x9C\xB0\xE5\x8D\x80");

  // The value is copied into a std::string because setenv may invalidate the pointer that getenv
  // returned.
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved != nullptr ? saved : "";
  // TraditionalChineseLocale reads LC_ALL each time it is called, so setting the variable in the
  // loop changes the answer. The zh_TW and zh_HK locales count as traditional; zh_CN and en_GB do
  // not.
  for (const auto& [locale, traditional] : {std::pair{"zh_TW.UTF-8", true},
                                            {"zh_HK.UTF-8", true},
                                            {"zh_CN.UTF-8", false},
                                            {"en_GB.UTF-8", false}}) {
    ::setenv("LC_ALL", locale, 1);
    EXPECT_EQ(CountryList::TraditionalChineseLocale(), traditional) << locale;
  }
  // LC_ALL is restored, or unset if it was absent, so later tests in the same process see the
  // environment unchanged.
  if (saved != nullptr) {
    ::setenv("LC_ALL", keep.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

TEST(VideoStandardsTest, CountryStandardsWithTheLaterPairWinning) {
  // Each pair is a country code and its expected standard bit. Where a country appears twice in
  // the mapping, the later pair decides, as 61 giving 1 shows. Unknown codes such as 99999 also
  // give 1.
  const int cases[][2] = {{61, 1},      {42, 16},  {269, 1},     {590, 1},   {672, 16},
                          {86, 32},     {44, 256}, {81, 2},      {55, 512},  {54, 1024},
                          {33, 262144}, {7, 8192}, {377, 16384}, {20, 4096}, {225, 65536},
                          {49, 16},     {1200, 1}, {1201, 1},    {99999, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CountryStandard(c[0]), c[1]) << c[0];
  }
  // 0x100 is the bit that 44 maps to. 0x40 has no text, so the answer is empty.
  EXPECT_EQ(VideoStandardText(0x100), "PAL_I");
  EXPECT_EQ(VideoStandardText(0x40), "");
}

// Converts integer hertz to megahertz, for example 55'250'000 gives 55.25.
double MHz(int hz) {
  return hz / 1e6;
}

// Count, first entries and last entry of the tables whose layout is fixed.
TEST(BuiltInTablesTest, TellingTablesHaveTheirCountsAndEntries) {
  // Each case says whether its keys are country codes or standard bits. Every key in a case must
  // give a table of that type with the same count, the same leading entries and the same last
  // entry.
  struct Case {
    bool country;
    std::vector<int> keys;
    int tableType;
    int count;
    std::vector<double> first;
    double last;
  } cases[] = {
      {false, {1, 512, 1024}, 1, 69, {0, 55.25, 61.25, 67.25, 77.25, 83.25, 175.25}, 801.25},
      {false, {1, 512, 1024}, 0, 125, {73.25, 55.25, 61.25, 67.25, 77.25, 83.25, 175.25}, 799.25},
      {true, {1}, 0, 125, {73.25, 55.25, 61.25, 67.25, 77.25, 83.25, 175.25}, 799.25},
      {true, {1, 1200}, 1, 68, {55.25, 61.25, 67.25, 77.25, 83.25, 175.25}, 801.25},
      {true, {1200}, 0, 158, {72.0, 54.0, 60.0, 66.0, 78.0, 84.0, 174.0}, 996.0},
      {false, {2}, 1, 62, {91.25, 97.25, 103.25, 171.25, 177.25, 183.25, 189.25, 193.25}, 765.25},
      {false, {2}, 0, 63, {91.25, 97.25, 103.25, 171.25}, 463.25},
      {false, {16, 4096, 16384}, 1, 62, {0, 48.25, 55.25, 62.25, 175.25, 182.25}, 799.25},
      {false,
       {16, 4096, 16384},
       0,
       60,
       {0, 48.25, 55.25, 62.25, 69.25, 76.25, 83.25, 105.25, 112.25},
       623.25},
      {false,
       {32, 8192, 65536},
       0,
       58,
       {49.75, 57.25, 65.25, 77.25, 85.25, 128.25, 168.25, 176.25},
       863.25},
      {false,
       {32, 8192, 65536},
       1,
       58,
       {49.75, 57.25, 65.25, 77.25, 85.25, 128.25, 168.25, 176.25},
       863.25},
      {true, {1201}, 0, 58, {49.75, 57.25, 65.25, 77.25, 85.25, 128.25, 168.25, 176.25}, 863.25},
      {true, {1201}, 2, 58, {49.75, 57.25, 65.25, 77.25, 85.25, 128.25, 168.25, 176.25}, 863.25},
      {false, {256}, 1, 69, {0, 45.75, 53.75, 61.75, 175.25, 183.25}, 855.25},
      {false, {262144}, 0, 69, {47.75, 55.75, 60.5, 63.75, 176.0, 184.0, 192.0}, 855.25},
      {true,
       {114, 118, 179, 209, 219, 229},
       1,
       69,
       {49.75, 59.25, 77.25, 85.25, 93.25, 175.25, 183.25},
       855.25},
      {true, {48, 172}, 0, 38, {111.25, 119.25, 127.25}, 463.25},
  };
  for (const Case& c : cases) {
    for (int key : c.keys) {
      const BuiltInTable* table = c.country ? BuiltInTables::ForCountry(key, c.tableType)
                                            : BuiltInTables::ForStandard(key, c.tableType);
      ASSERT_NE(table, nullptr) << key;
      // The stored count must agree with the size of freqs, checked on the next line.
      ASSERT_EQ(table->count, c.count) << key << " type " << c.tableType;
      ASSERT_EQ(static_cast<int>(table->freqs.size()), c.count);
      // Only the listed prefix is compared; the tail is checked through the last entry alone.
      for (size_t i = 0; i < c.first.size(); ++i) {
        EXPECT_DOUBLE_EQ(MHz(table->freqs[i]), c.first[i]) << key << " entry " << i;
      }
      EXPECT_DOUBLE_EQ(MHz(table->freqs.back()), c.last) << key;
    }
  }
  // The Eastern European cable plan jumps from 167.25 to 231.25.
  const BuiltInTable* poland = BuiltInTables::ForCountry(48, 0);
  // Entries 7 and 8 are neighbours in the table, yet 64 MHz apart.
  EXPECT_EQ(poland->freqs[7], 167'250'000);
  EXPECT_EQ(poland->freqs[8], 231'250'000);
  // The Western European cable plan ends in 583.25, 623.25.
  const BuiltInTable* west = BuiltInTables::ForStandard(16, 0);
  // count - 2 is the second-to-last entry; the last, 623.25, is checked in the case list.
  EXPECT_EQ(west->freqs[west->count - 2], 583'250'000);
}

TEST(BuiltInTablesTest, EveryKeyHasACableAndAnAirTable) {
  // Country keys have tables for types 0, 1 and 2, while standard keys below are checked only for
  // types 0 and 1.
  for (int key : {1,   12,  22,  48,  96,  108, 109, 114, 118,  146, 152,
                  156, 172, 179, 194, 206, 209, 219, 229, 1200, 1201}) {
    for (int type : {0, 1, 2}) {
      const BuiltInTable* table = BuiltInTables::ForCountry(key, type);
      ASSERT_NE(table, nullptr) << key;
      EXPECT_GT(table->count, 0);
      EXPECT_GT(table->ifHz, 0);
    }
  }
  for (int key : {1, 2, 16, 32, 256, 512, 1024, 4096, 8192, 16384, 65536, 262144}) {
    for (int type : {0, 1}) {
      ASSERT_NE(BuiltInTables::ForStandard(key, type), nullptr) << key;
    }
  }
  // Country 86 has no table of its own. Its standard (32) has one, which is what TableSelector
  // falls back to in the cases below.
  EXPECT_EQ(BuiltInTables::ForCountry(86, 0), nullptr);
  EXPECT_EQ(BuiltInTables::ForStandard(0x40, 0), nullptr);
}

class TableFileTest : public ::testing::Test {
 protected:
  // Names are built for the non-traditional locale, so table names such as "United Kingdom" come
  // out in that form.
  TableFileTest() { countries_.Build(false); }
  // The point file lives in a fresh temp directory. It does not exist until a test writes it, so
  // Select then uses the built-in tables.
  std::string PointFile() const { return dir_.File(ChannelPointFile::kFileName); }

  test::TempDir dir_;
  CountryList countries_;
};

TEST_F(TableFileTest, CountryStandardAndKindChooseTheBuiltInTable) {
  struct Case {
    int country;
    int tableType;
    int standard;
    int count;
    int first;
  } cases[] = {
      {61, 0, 1, 125, 73'250'000},  // the later pair of 61 wins: the NTSC_M tables
      {61, 1, 1, 69, 0},
      {44, 0, 256, 58, 45'750'000},  // standard-256 cable
      {44, 1, 256, 69, 0},           // standard-256 air, first entry 0
      {44, 2, 256, 69, 0},
      {1, 1, 1, 68, 55'250'000},  // a country table before the standard's
      {86, 0, 32, 58, 49'750'000},
  };
  for (const Case& c : cases) {
    const ChannelTable table =
        TableSelector::Select(c.country, c.tableType, countries_, PointFile());
    EXPECT_EQ(table.standard, c.standard) << c.country;
    EXPECT_EQ(table.tableType, c.tableType);
    ASSERT_EQ(table.count(), c.count) << c.country << " type " << c.tableType;
    EXPECT_EQ(table.freqs.front(), c.first) << c.country << " type " << c.tableType;
  }
  // A built-in table takes the country's name from the CountryList as its tableName.
  EXPECT_EQ(TableSelector::Select(44, 0, countries_, PointFile()).tableName, "United Kingdom");
}

TEST_F(TableFileTest, UserTableWinsWithItsNameAndTruncatedHertz) {
  // The first section has the wrong type (1), so it is passed over. The second still parses
  // despite its spaces and blank leading and trailing fields. Its count is 3, but only Channel-0
  // and Channel-2 are present, so two frequencies result. The "; first" comment is dropped, and
  // the later section "Second" is never used because an earlier section already matched.
  test::WriteFile(PointFile(),
                  "[86,1,3,Other kind]\r\nChannel-0=100\r\n"
                  "[ ,86 , 0 , 3 , My cable ,]\r\n"
                  "Channel-0=49.75 ; first\r\nChannel-2=65.75\r\n"
                  "[86,0,3,Second]\r\nChannel-0=1\r\n");
  const ChannelTable table = TableSelector::Select(86, 0, countries_, PointFile());
  EXPECT_EQ(table.tableName, "My cable");
  EXPECT_EQ(table.freqs, (std::vector<int>{49'750'000, 65'750'000}));

  // 55.2499999 MHz is 55'249'999.9 Hz, which is truncated to 55'249'999 rather than rounded.
  test::WriteFile(PointFile(), "[86,0,1,T]\r\nChannel-0=55.2499999\r\n");
  EXPECT_EQ(TableSelector::Select(86, 0, countries_, PointFile()).freqs,
            std::vector<int>{55'249'999});
}

TEST_F(TableFileTest, MalformedSectionsHugeCountsAndOversizedValuesAreSkipped) {
  // Headers with three or five fields are skipped. An empty type field still loads, as -1. The
  // "Huge" section's count of 2'000'000'000 still admits Channel-1999999999 as a key.
  test::WriteFile(PointFile(),
                  "[86,0,3]\r\nChannel-0=1\r\n"      // three fields
                  "[86,0,3,a,b]\r\nChannel-0=2\r\n"  // five fields
                  "[86, ,1,Empty type]\r\nChannel-0=3\r\n"
                  "[86,0,2000000000,Huge]\r\n"
                  "Channel-0=49.75\r\nChannel-01=50\r\nChannel-1999999999=57.25\r\n"
                  "Channel-7=5000\r\nChannel-8=-3000\r\n");
  const std::vector<ChannelTable> tables = ChannelPointFile::Load(PointFile());
  // Only "Empty type" and "Huge" survive, in file order.
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].tableType, -1);  // an empty field reads as -1
  ChannelTable table;
  // Find matches "Huge", because "Empty type" has type -1, not 0.
  ASSERT_TRUE(ChannelPointFile::Find(PointFile(), 86, 0, &table));
  EXPECT_EQ(table.tableName, "Huge");
  // "Channel-01" is not a key of the table; 5000 and -3000 MHz do not fit.
  EXPECT_EQ(table.freqs, (std::vector<int>{49'750'000, 57'250'000}));
}

TEST_F(TableFileTest, UserTableWithoutValuesHasNoFrequencies) {
  // The count is 2, so the only keys are Channel-0 and Channel-1; Channel-5 is outside that range
  // and gives no frequency.
  test::WriteFile(PointFile(), "[86,0,2,Nothing]\r\nChannel-5=49.75\r\n");
  const ChannelTable table = TableSelector::Select(86, 0, countries_, PointFile());
  EXPECT_EQ(table.tableName, "Nothing");
  EXPECT_EQ(table.count(), 0);
  test::FakeChannelDevice device;
  // An empty table is not sent: SendScanList returns false without calling the device.
  EXPECT_FALSE(TableSelector::SendScanList(table, device));
  EXPECT_EQ(device.listsSent, 0);
}

TEST_F(TableFileTest, ScanListGoesAsMegahertzExceptInAuto) {
  test::FakeChannelDevice device;
  // With no point file, 86 type 0 gives the built-in 58-entry standard-32 cable table.
  ChannelTable table = TableSelector::Select(86, 0, countries_, PointFile());
  ASSERT_TRUE(TableSelector::SendScanList(table, device));
  ASSERT_EQ(device.scanList.size(), 58u);
  // The list reaches the device as float megahertz.
  EXPECT_FLOAT_EQ(device.scanList[0], 49.75f);
  EXPECT_FLOAT_EQ(device.scanList[57], 863.25f);

  // A device that refuses the list makes SendScanList return false.
  device.acceptList = false;
  EXPECT_FALSE(TableSelector::SendScanList(table, device));

  // In auto mode nothing is sent, yet SendScanList reports success. The counter is reset first so
  // that zero proves no list was sent.
  table.tableType = kTableAuto;
  device.listsSent = 0;
  EXPECT_TRUE(TableSelector::SendScanList(table, device));
  EXPECT_EQ(device.listsSent, 0);
}

TEST_F(TableFileTest, CityNamesInKeyOrder) {
  CityList cities;
  // A missing file makes Load fail and leaves every country without names.
  EXPECT_FALSE(cities.Load(dir_.File(CityList::kFileName)));
  EXPECT_TRUE(cities.CityNames(86).empty());
  // For [86], Total=4 allows keys Table-0 to Table-3. Table-4 is outside that range, the absent
  // Table-1 is skipped, and names come out in key order, not file order. [44] has no Total, so it
  // gives nothing. [7] has a huge Total, which is still accepted.
  test::WriteFile(dir_.File(CityList::kFileName),
                  "[86]\r\nTotal=4\r\nTable-2=Guangzhou\r\nTable-0=Beijing\r\nTable-3=Shanghai\r\n"
                  "Table-4=Beyond\r\n"
                  "[44]\r\nTable-0=London\r\n"
                  "[7]\r\nTotal=2000000000\r\nTable-0=Moscow\r\n");
  ASSERT_TRUE(cities.Load(dir_.File(CityList::kFileName)));
  EXPECT_EQ(cities.CityNames(86), (std::vector<std::string>{"Beijing", "Guangzhou", "Shanghai"}));
  EXPECT_TRUE(cities.CityNames(44).empty());  // no "Total"
  EXPECT_TRUE(cities.CityNames(33).empty());
  EXPECT_EQ(cities.CityNames(7), std::vector<std::string>{"Moscow"});
}

}  // namespace
}  // namespace brisk
