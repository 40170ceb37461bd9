/*
 * Tests LoadRecordFormats and SaveRecordFormats against a file in a temporary directory. Loading
 * starts the list over from the built-ins, then appends Count custom sections in order. Each
 * section starts from the previous custom format, so missing keys carry over. Saving writes only
 * the custom formats. Numbers are cut to the width of their field instead of being refused.
 */
#include <gtest/gtest.h>

#include "record/RecordFormatDefaults.h"
#include "record/RecordFormatFile.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Every key of one custom format, in the fixed order the saver writes, with CRLF line ends.
const char kCustom0Section[] =
    "[Format 0]\r\nFormatName=Custom0\r\nbAudioDataRate=11\r\nbAudioOutputMode=0\r\n"
    "bAudioSamplingRate=1\r\nbClosedGOP=0\r\nbCRCState=1\r\nbEncodingMode=1\r\n"
    "bMPEGAudLayer=1\r\nbStreamOutputMode=10\r\nbVariance=15000\r\nbVideoResolution=0\r\n"
    "wVideoBitrate=1800\r\ndwStorageCap=2\r\nwMGOPSize=3\r\nwNGOPSize=15\r\ndwMuxRate=0\r\n"
    "dwVBRPadding=0\r\n";

class RecordFormatFileTest : public testing::Test {
 protected:
  std::string Path() const { return dir_.File(kRecordFormatFileName); }
  TempDir dir_;
  RecordFormatList list_;
};

TEST_F(RecordFormatFileTest, MissingFileGivesOnlyTheBuiltIns) {
  ASSERT_TRUE(list_.Add(CustomFormatDefaults("stale")));
  // The stale custom format is dropped even though loading fails.
  EXPECT_FALSE(LoadRecordFormats(list_, dir_.path()));
  EXPECT_EQ(list_.formats(), BuiltInRecordFormats());
}

TEST_F(RecordFormatFileTest, NoCustomFormatsWritesOnlyTheCount) {
  ASSERT_TRUE(SaveRecordFormats(list_, dir_.path()));
  EXPECT_EQ(ReadFile(Path()), "[Count]\r\nCount=0\r\n");
}

TEST_F(RecordFormatFileTest, SavedLayoutHasEveryKeyInOrder) {
  ASSERT_TRUE(list_.Add(CustomFormatDefaults("Custom0")));
  ASSERT_TRUE(SaveRecordFormats(list_, dir_.path()));
  EXPECT_EQ(ReadFile(Path()), std::string("[Count]\r\nCount=1\r\n") + kCustom0Section);
}

TEST_F(RecordFormatFileTest, CountTwoWithOneSectionRepeatsTheFirstFormat) {
  // Format 1 has no section, so it takes every value, name included, from format 0.
  WriteFile(Path(), std::string("[Count]\r\nCount=2\r\n") + kCustom0Section);
  ASSERT_TRUE(LoadRecordFormats(list_, dir_.path()));
  ASSERT_EQ(list_.size(), kBuiltInFormatCount + 2);
  EXPECT_EQ(list_.at(7), CustomFormatDefaults("Custom0"));
  EXPECT_EQ(list_.at(8), list_.at(7));
}

TEST_F(RecordFormatFileTest, MissingKeysCarryOverAndNumbersAreTruncated) {
  WriteFile(Path(),
            "[Count]\nCount=3\n"
            "[Format 0]\nbAudioDataRate=268\nwVideoBitrate=-1\nbVariance=-5\n"
            "[Format 1]\nFormatName=B\nwNGOPSize=65551\n"
            "[Format 2]\nbAudioDataRate=12\n");
  ASSERT_TRUE(LoadRecordFormats(list_, dir_.path()));
  ASSERT_EQ(list_.size(), kBuiltInFormatCount + 3);

  // The first section starts from a default-constructed RecordFormat with only the kind set, not
  // from CustomFormatDefaults. Keys it lacks therefore keep those values.
  RecordFormat first;
  first.FormatKind = kKindCustom;
  first.params.bAudioDataRate = 12;  // low 8 bits of 268
  // -1 in a 16-bit field wraps to 65535, while the 32-bit bVariance keeps -5.
  first.params.wVideoBitrate = 65535;
  first.params.bVariance = -5;
  EXPECT_EQ(list_.at(7), first);

  RecordFormat second = first;
  second.FormatName = "B";
  second.params.wNGOPSize = 15;  // low 16 bits of 65551
  EXPECT_EQ(list_.at(8), second);

  // Format 2 keeps the name B and the N size from format 1, and sets the same audio rate again.
  RecordFormat third = second;
  third.params.bAudioDataRate = 12;
  EXPECT_EQ(list_.at(9), third);
}

TEST_F(RecordFormatFileTest, CountBeyondTheLimitStopsAtTwentyFormats) {
  std::string text = "[Count]\nCount=50\n";
  // Only format 0 has a section; the remaining slots up to the limit repeat it.
  WriteFile(Path(), text + "[Format 0]\nFormatName=X\n");
  ASSERT_TRUE(LoadRecordFormats(list_, dir_.path()));
  EXPECT_EQ(list_.size(), kMaxRecordFormats);
  // A negative count loads no custom formats but still reports success.
  WriteFile(Path(), "[Count]\nCount=-3\n");
  ASSERT_TRUE(LoadRecordFormats(list_, dir_.path()));
  EXPECT_EQ(list_.size(), kBuiltInFormatCount);
}

TEST_F(RecordFormatFileTest, RoundTripKeepsCustomFormatsInOrder) {
  // Values near their field limits and a negative mux rate must survive the text round trip.
  RecordFormat a = CustomFormatDefaults("First one");
  a.params.bStreamOutputMode = kStreamMpeg1;
  a.params.bVideoResolution = 3;
  a.params.bEncodingMode = 0;
  a.params.wVideoBitrate = 60000;
  a.params.bVariance = 37500;
  a.params.dwMuxRate = -7;
  a.params.dwVBRPadding = 123456;
  a.params.wNGOPSize = 1;
  a.params.wMGOPSize = 1;
  a.params.bAudioSamplingRate = kSampling44k;
  a.params.bAudioDataRate = 14;
  a.params.bAudioOutputMode = kAudioMono;
  a.params.bCRCState = 0;
  a.params.bClosedGOP = 1;
  a.params.bMPEGAudLayer = 255;
  RecordFormat b = CustomFormatDefaults("Second");
  ASSERT_TRUE(list_.Add(a));
  ASSERT_TRUE(list_.Add(b));
  ASSERT_TRUE(SaveRecordFormats(list_, dir_.path()));

  RecordFormatList loaded;
  // This entry must vanish, since loading replaces the list.
  ASSERT_TRUE(loaded.Add(CustomFormatDefaults("dropped at load")));
  ASSERT_TRUE(LoadRecordFormats(loaded, dir_.path()));
  std::vector<RecordFormat> expected = BuiltInRecordFormats();
  expected.push_back(a);
  expected.push_back(b);
  EXPECT_EQ(loaded.formats(), expected);
}

}  // namespace
}  // namespace brisk
