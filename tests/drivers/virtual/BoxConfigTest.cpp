/*
 * Checks how BoxConfig is loaded and parsed: Load on a missing file yields defaults with no
 * warnings, Parse reads the [Box] keys and [Stations] entries of an INI text, and each malformed
 * line adds one warning naming its line number while the rest of the text still applies.
 */
#include "drivers/virtual/BoxConfig.h"

#include <gtest/gtest.h>

#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

TEST(BoxConfigTest, MissingFileGivesTunerModel4AndStationsOnTheDefaultTable) {
  test::TempDir dir;
  std::vector<std::string> warnings;
  // The file was never written, so Load sees a missing file and must not warn.
  BoxConfig c = BoxConfig::Load(dir.File("VirtualBrisk.ini"), &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(c.pluggedIn);
  EXPECT_TRUE(c.hasTuner);
  EXPECT_EQ(c.tunerModel, 4);
  EXPECT_TRUE(c.oldBitrateInterface);
  ASSERT_GE(c.stations.size(), 4u);
  // Cable table of the default country: 49.75, 57.25, 65.25, 77.25, ...
  // Some stations sit a little off their table frequency.
  int off = 0;
  for (const Station& s : c.stations) {
    EXPECT_FALSE(s.name.empty());
    for (int table : {49750, 57250, 65250, 77250, 85250, 168250, 176250, 863250}) {
      // A station counts as off when it lies within 500 kHz of a table frequency without matching
      // it; at least two such matches are required.
      if (s.kHz != table && std::abs(s.kHz - table) < 500) {
        ++off;
      }
    }
  }
  EXPECT_GE(off, 2);
}

TEST(BoxConfigTest, ReadsEveryKey) {
  std::vector<std::string> warnings;
  // CRLF endings, spaces around = and commas, a trailing ; comment and a line starting with / are
  // all accepted, and the lower-case region p comes back as 'P'.
  BoxConfig c = BoxConfig::Parse(
      "[Box]\r\nPluggedIn=0\r\nTuner=0\r\nRegion=p ; comment\r\nTunerModel=93\r\n"
      "InputSignal=0\r\nOldBitrateInterface=0\r\n"
      "/ a comment line\r\n[Stations]\r\nA=55250,First\r\nB = 62250 , Second One \r\n",
      &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_FALSE(c.pluggedIn);
  EXPECT_FALSE(c.hasTuner);
  EXPECT_EQ(c.region, 'P');
  EXPECT_EQ(c.tunerModel, 93);
  EXPECT_FALSE(c.inputSignal);
  EXPECT_FALSE(c.oldBitrateInterface);
  ASSERT_EQ(c.stations.size(), 2u);
  EXPECT_EQ(c.stations[0].kHz, 55250);
  EXPECT_EQ(c.stations[0].name, "First");
  EXPECT_EQ(c.stations[1].kHz, 62250);
  EXPECT_EQ(c.stations[1].name, "Second One");
}

TEST(BoxConfigTest, MalformedLinesAreReportedOnceAndIgnored) {
  std::vector<std::string> warnings;
  BoxConfig c = BoxConfig::Parse(
      "[Box]\n"
      "TunerModel=abc\n"  // 2
      "just words\n"      // 3
      "PluggedIn=2\n"     // 4
      "Region=XY\n"       // 5
      "Colour=1\n"        // 6
      "[Stations]\n"
      "S1=175250,Good\n"
      "S2=12,Too Low\n"  // 9
      "S3=nofreq\n"      // 10
      "S4=183250,\n"     // 11
      "[Other]\n",       // 12
      &warnings);
  ASSERT_EQ(warnings.size(), 9u);
  for (const char* line : {"line 2:", "line 3:", "line 4:", "line 5:", "line 6:", "line 9:",
                           "line 10:", "line 11:", "line 12:"}) {
    bool found = false;
    for (const std::string& w : warnings) {
      found = found || w.find(line) != std::string::npos;
    }
    EXPECT_TRUE(found) << line;
  }
  // The box still comes up with the good values and defaults for the rest.
  EXPECT_EQ(c.tunerModel, 4);
  EXPECT_TRUE(c.pluggedIn);
  EXPECT_EQ(c.region, 'N');
  // Of the four stations, only S1 survives.
  ASSERT_EQ(c.stations.size(), 1u);
  EXPECT_EQ(c.stations[0].name, "Good");
}

TEST(BoxConfigTest, AnEmptyStationsSectionLeavesNone) {
  // A null warnings pointer is accepted.
  BoxConfig c = BoxConfig::Parse("[Stations]\n", nullptr);
  EXPECT_TRUE(c.stations.empty());
}

}  // namespace
}  // namespace brisk
