/*
 * Checks the fixed data and text helpers behind record formats. These are the seven built-in
 * formats, default parameters per kind and picture size labels for PAL and NTSC. They also cover a
 * format's multi-line description, string templates, and the RecordFormatList rules for names,
 * capacity and lookup.
 */
#include <gtest/gtest.h>

#include "record/FormatDescription.h"
#include "record/PictureSize.h"
#include "record/RecordFormatDefaults.h"
#include "record/RecordFormatList.h"
#include "record/RecordStrings.h"

namespace brisk {
namespace {

TEST(RecordFormatTest, BuiltInsInOrderWithEveryValue) {
  struct Row {
    const char* name;
    int32_t kind;
    uint8_t stream, size, mode;
    uint16_t bitrate;
    int32_t peak;
    uint8_t audioRate, sampling;
  };
  // Only the fields that differ between built-ins are in the table; the GOP sizes, audio layer,
  // CRC state and storage value set below are shared by every row.
  const Row rows[] = {
      {"Preview", 1, 10, 0, 1, 1800, 15000, 11, 1}, {"Mpeg1", 3, 2, 2, 0, 800, 15000, 11, 0},
      {"Mpeg2", 5, 10, 0, 1, 1800, 15000, 14, 1},   {"VCD", 4, 11, 2, 0, 448, 15000, 11, 0},
      {"SVCD", 6, 12, 1, 0, 880, 15000, 11, 0},     {"DVD", 7, 10, 0, 1, 1800, 15000, 11, 1},
      {"HIDVD", 8, 10, 0, 1, 2880, 22500, 11, 1},
  };
  const std::vector<RecordFormat> formats = BuiltInRecordFormats();
  ASSERT_EQ(formats.size(), std::size(rows));
  for (std::size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EncoderParams expected;
    expected.bStreamOutputMode = rows[i].stream;
    expected.bVideoResolution = rows[i].size;
    expected.bEncodingMode = rows[i].mode;
    expected.wVideoBitrate = rows[i].bitrate;
    expected.bVariance = rows[i].peak;
    expected.wNGOPSize = 15;
    expected.wMGOPSize = 3;
    expected.bMPEGAudLayer = 1;
    expected.bAudioSamplingRate = rows[i].sampling;
    expected.bAudioDataRate = rows[i].audioRate;
    expected.bCRCState = 1;
    expected.dwStorageCap = 2;
    EXPECT_EQ(formats[i], (RecordFormat{rows[i].kind, expected, rows[i].name}));
    // DefaultEncoderParams for each kind must equal that built-in's parameters.
    EXPECT_EQ(DefaultEncoderParams(rows[i].kind), expected);
  }
}

TEST(RecordFormatTest, CustomDefaultsAreMpeg2WithAudioRate11AndAviTakesVcd) {
  const RecordFormat custom = CustomFormatDefaults("Mine");
  EncoderParams expected = DefaultEncoderParams(kKindMpeg2);
  expected.bAudioDataRate = 11;
  // A custom format is the MPEG-2 defaults with only the audio rate changed.
  EXPECT_EQ(custom, (RecordFormat{kKindCustom, expected, "Mine"}));
  EXPECT_EQ(DefaultEncoderParams(kKindAvi), DefaultEncoderParams(kKindVcd));
}

TEST(RecordFormatTest, PictureSizesForBothTvSystems) {
  struct Case {
    uint8_t code, stream;
    const char* pal;
    const char* ntsc;
  };
  // Code 2 depends on the stream: streams 2 and 11 give heights 288 and 240, streams 10 and 12
  // give 576 and 480. An unknown code gives empty text.
  const Case cases[] = {
      {0, 10, "720 X 576", "720 X 480"},
      {1, 12, "480 X 576", "480 X 480"},
      {2, 2, "352 X 288", "352 X 240"},
      {2, 11, "352 X 288", "352 X 240"},
      {2, 10, "352 X 576", "352 X 480"},
      {2, 12, "352 X 576", "352 X 480"},
      {3, 10, "320 X 288", "320 X 240"},
      {4, 10, "640 X 576", "640 X 480"},
      {5, 10, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << "/" << int{c.stream});
    EXPECT_EQ(PictureSizeText(c.code, c.stream, kTvPal), c.pal);
    EXPECT_EQ(PictureSizeText(c.code, c.stream, kTvNtsc), c.ntsc);
  }
}

TEST(RecordFormatTest, DvdDescribedUnderPalByteForByte) {
  RecordFormatList list;
  EXPECT_EQ(DescribeRecordFormat(*list.FindRecordFormat("DVD"), kTvPal),
            "Compress:      MPEG2\nBitrate Type:  VBR\nVideo Bitrate: 4500 Kbps\n"
            "Output   Size: 720 X 576\nGOP Structure: N=15, M=3 \nAudio  Sample: 48 KHz\n"
            "Audio  Output: Stereo\nAudio Bitrate: 224 Kbps\n");
}

TEST(RecordFormatTest, DescriptionOfOddValues) {
  RecordFormat format = *RecordFormatList().FindRecordFormat("VCD");
  format.params.bClosedGOP = 1;
  format.params.wNGOPSize = 1;
  format.params.wMGOPSize = 1;
  format.params.bAudioSamplingRate = kSampling32k;
  format.params.bAudioOutputMode = 1;
  format.params.bAudioDataRate = 9;
  // Stored 448 shows as 1120 Kbps. Audio output 1 and audio rate 9 have no text and give Unknown
  // and 0 Kbps.
  EXPECT_EQ(DescribeRecordFormat(format, kTvNtsc),
            "Compress:      MPEG1\nBitrate Type:  CBR\nVideo Bitrate: 1120 Kbps\n"
            "Output   Size: 352 X 240\nGOP Structure: N=1, M=1 (Closed)\nAudio  Sample: 32 KHz\n"
            "Audio  Output: Unknown\nAudio Bitrate: 0 Kbps\n");
  format.params.bStreamOutputMode = 7;
  format.params.bVideoResolution = 9;
  format.params.bAudioSamplingRate = 3;
  format.params.bAudioOutputMode = kAudioMono;
  format.params.bAudioDataRate = 14;
  // Unknown stream, size and sampling codes leave their lines empty after the label.
  EXPECT_EQ(DescribeRecordFormat(format, kTvPal),
            "Compress:      \nBitrate Type:  CBR\nVideo Bitrate: 1120 Kbps\n"
            "Output   Size: \nGOP Structure: N=1, M=1 (Closed)\nAudio  Sample: \n"
            "Audio  Output: Mono\nAudio Bitrate: 384 Kbps\n");
}

TEST(RecordFormatTest, StringTemplateTakesArgumentsInOrderAndNeverReadsPastThem) {
  // Each %s or %d takes the next argument, and %% gives one percent sign.
  EXPECT_EQ(FillStringTemplate("%s=%d%%", {"a", "5"}), "a=5%");
  // A specifier with no argument left becomes empty. An unknown one such as %x, and a lone
  // trailing percent sign, are copied as they are.
  EXPECT_EQ(FillStringTemplate("%s %s %x%", {"only"}), "only  %x%");
  EXPECT_EQ(RecordString(kStrRepetitiveRecordName), "Repetitive Record Name");
  // An unknown string id gives empty text.
  EXPECT_EQ(RecordString(999), "");
}

TEST(RecordFormatListTest, NewCustomNameRemembersItsCounter) {
  RecordFormatList list;
  EXPECT_EQ(list.NewCustomFormatName(), "Custom0");
  // The name is not reserved until a format with it is added.
  EXPECT_EQ(list.NewCustomFormatName(), "Custom0");  // not taken yet
  ASSERT_TRUE(list.Add(CustomFormatDefaults("Custom0")));
  ASSERT_TRUE(list.Add(CustomFormatDefaults("Custom1")));
  EXPECT_EQ(list.NewCustomFormatName(), "Custom2");
  ASSERT_TRUE(list.Add(CustomFormatDefaults("Custom2")));
  ASSERT_TRUE(list.Remove(list.size() - 3));  // "Custom0" is free again
  // The counter stays at 2, so the search goes on from there.
  EXPECT_EQ(list.NewCustomFormatName(), "Custom3");
}

TEST(RecordFormatListTest, HoldsAtMostTwentyAndProtectsBuiltIns) {
  RecordFormatList list;
  EXPECT_EQ(list.size(), kBuiltInFormatCount);
  // Built-ins at indexes 0 to 6 can be neither removed nor replaced.
  EXPECT_FALSE(list.Remove(0));
  EXPECT_FALSE(list.Replace(5, CustomFormatDefaults("x")));
  // Seven built-ins plus 13 custom formats fill the list.
  for (int i = 0; i < 13; ++i) {
    EXPECT_TRUE(list.Add(CustomFormatDefaults("c" + std::to_string(i))));
  }
  EXPECT_TRUE(list.IsFull());
  EXPECT_FALSE(list.Add(CustomFormatDefaults("one too many")));
  EXPECT_EQ(list.size(), kMaxRecordFormats);
}

TEST(RecordFormatListTest, FindIsExactAndFirstWins) {
  RecordFormatList list;
  ASSERT_TRUE(list.Add(CustomFormatDefaults("DVD")));
  // The built-in DVD at 5 wins over the custom one added at 7, and the lookup is case-sensitive.
  EXPECT_EQ(list.IndexOf("DVD"), 5);
  EXPECT_EQ(list.FindRecordFormat("dvd"), nullptr);
  EXPECT_EQ(list.FindRecordFormat("DVD")->FormatKind, kKindDvd);
}

TEST(RecordFormatListTest, LongNamesAreCutWithoutSplittingACharacter) {
  // A name of plain one-byte characters is cut exactly at the limit.
  EXPECT_EQ(LimitFormatName(std::string(300, 'a')).size(), kMaxFormatNameLength);
  std::string name(258, 'a');
  name += "\xC3\xA9\xC3\xA9";  // two-byte characters straddling the limit
  // Neither two-byte character fits whole, so the cut falls before both and leaves no stray lead
  // byte.
  EXPECT_EQ(LimitFormatName(name), std::string(258, 'a'));
}

}  // namespace
}  // namespace brisk
