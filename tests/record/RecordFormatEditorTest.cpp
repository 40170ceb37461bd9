/*
 * Tests RecordFormatEditor, which turns a RecordFormat into dialog control values and back. Static
 * helpers convert the stored bitrate to and from the kilobits typed in the box, with a different
 * ratio for the old and new interface. Other helpers convert the stored peak variance to and from
 * a slider position. ForNew and ForModify open the editor on a list, and setters adjust dependent
 * controls, for MPEG-1 forcing CBR and 44.1 kHz. Ok checks the name, bitrate, list room and target
 * entry before storing into the list.
 */
#include <gtest/gtest.h>

#include "record/PictureSize.h"
#include "record/RecordFormatDefaults.h"
#include "record/RecordFormatEditor.h"
#include "record/RecordStrings.h"

namespace brisk {
namespace {

using Editor = RecordFormatEditor;
using Compress = RecordFormatEditor::Compress;
using Result = RecordFormatEditor::Result;

// Named flags that say which interface a case uses.
constexpr bool kOld = true;
constexpr bool kNew = false;

TEST(RecordFormatEditorTest, BitrateAndPeakConversions) {
  struct Case {
    uint16_t stored;
    bool oldInterface;
    int boxKbps;
  };
  // The expected values follow 2.5 kbps per stored unit on the old interface and 0.4 on the new,
  // with fractions dropped. For example, 448 old is 1120, and 3 new is 1.2, so 1.
  const Case boxes[] = {
      {1800, kOld, 4500}, {448, kOld, 1120}, {1, kOld, 2}, {65535, kOld, 163837},
      {1800, kNew, 720},  {2, kNew, 0},      {3, kNew, 1}, {65535, kNew, 26214},
  };
  for (const Case& c : boxes) {
    SCOPED_TRACE(testing::Message() << c.stored << (c.oldInterface ? " old" : " new"));
    EXPECT_EQ(Editor::BitrateBoxKbps(c.stored, c.oldInterface), c.boxKbps);
  }

  struct Typed {
    int kbps;
    bool oldInterface;
    int64_t stored;
  };
  // The reverse divides by the same ratios and also drops fractions. 4501 old is 1800.4, so 1800.
  // 26215 new is 65537.5, so 65537, which is beyond the 16-bit field; hence the 64-bit result and
  // the negative case.
  const Typed typed[] = {
      {4500, kOld, 1800},    {4501, kOld, 1800},  {2, kOld, 0}, {3, kOld, 1},
      {163839, kOld, 65535}, {4500, kNew, 11250}, {1, kNew, 2}, {26214, kNew, 65535},
      {26215, kNew, 65537},  {-4, kNew, -10},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(testing::Message() << t.kbps << (t.oldInterface ? " old" : " new"));
    EXPECT_EQ(Editor::StoredBitrate(t.kbps, t.oldInterface), t.stored);
  }
  // The limits are the smallest and largest box values that store a value from 1 to 65535: old 3
  // stores 1, and 163839 stores 65535.
  EXPECT_EQ(Editor::MinBitrateKbps(kOld), 3);
  EXPECT_EQ(Editor::MaxBitrateKbps(kOld), 163839);
  EXPECT_EQ(Editor::MinBitrateKbps(kNew), 1);
  EXPECT_EQ(Editor::MaxBitrateKbps(kNew), 26214);

  struct Peak {
    int32_t variance;
    int position;
    int32_t onOk;
  };
  // Each slider step is 2500. 16000 is 6.4 steps, shown at 6, so confirming stores 15000; 2499
  // falls to position 0.
  const Peak peaks[] = {{15000, 6, 15000}, {22500, 9, 22500}, {16000, 6, 15000}, {2499, 0, 0}};
  for (const Peak& p : peaks) {
    SCOPED_TRACE(p.variance);
    EXPECT_EQ(Editor::PeakPosition(p.variance), p.position);
    EXPECT_EQ(Editor::PeakVariance(p.position), p.onOk);
  }
}

TEST(RecordFormatEditorTest, SizeListsPerCompressAndTvSystem) {
  auto texts = [](Compress c, int tv) {
    std::vector<std::string> out;
    for (const auto& choice : Editor::SizeChoices(c, tv)) {
      out.push_back(std::to_string(choice.code) + ":" + choice.text);
    }
    return out;
  };
  // The MPEG-2 list is not in code order: code 4, 640 wide, comes second.
  EXPECT_EQ(texts(Compress::kMpeg2, kTvPal),
            (std::vector<std::string>{"0:720 X 576", "4:640 X 576", "1:480 X 576", "2:352 X 576"}));
  EXPECT_EQ(texts(Compress::kMpeg1, kTvNtsc),
            (std::vector<std::string>{"2:352 X 240", "3:320 X 240"}));
}

TEST(RecordFormatEditorTest, NewFormatStartsFromCustomDefaults) {
  RecordFormatList list;
  Editor editor = Editor::ForNew(list, kTvPal, kOld);
  EXPECT_TRUE(editor.isNew());
  // The name comes from the list's next free custom name, and Build gives back exactly
  // CustomFormatDefaults with that name.
  EXPECT_EQ(editor.name(), "Custom0");
  EXPECT_EQ(editor.compress(), Compress::kMpeg2);
  EXPECT_EQ(editor.sizeIndex(), 0u);
  EXPECT_EQ(editor.bitrateKbps(), 4500);
  EXPECT_TRUE(editor.vbr());
  EXPECT_EQ(editor.peakPosition(), 6);
  EXPECT_EQ(editor.PeakText(), "15000");
  EXPECT_EQ(editor.sampling(), kSampling48k);
  EXPECT_EQ(editor.Build(), CustomFormatDefaults("Custom0"));
}

TEST(RecordFormatEditorTest, Mpeg1ForcesCbrAnd44kAndMpeg2EnablesThemAgain) {
  RecordFormatList list;
  Editor editor = Editor::ForNew(list, kTvNtsc, kOld);
  // Index 3 of the MPEG-2 list is code 2. After the switch the editor keeps that code, so the
  // index points to the same width in the MPEG-1 list.
  editor.SetSizeIndex(3);  // 352 wide, offered by both lists
  editor.SetCompress(Compress::kMpeg1);
  EXPECT_FALSE(editor.vbr());
  EXPECT_FALSE(editor.VbrEnabled());
  EXPECT_EQ(editor.sampling(), kSampling44k);
  EXPECT_FALSE(editor.SamplingEnabled(kSampling32k));
  EXPECT_FALSE(editor.SamplingEnabled(kSampling48k));
  EXPECT_EQ(editor.sizeChoices()[editor.sizeIndex()].text, "352 X 240");
  // Under MPEG-1 these setters are ignored, not stored for later.
  editor.SetVbr(true);
  editor.SetSampling(kSampling48k);
  EXPECT_FALSE(editor.vbr());
  EXPECT_EQ(editor.sampling(), kSampling44k);

  // Index 1 of the MPEG-1 list is code 3, which the MPEG-2 list lacks, so the editor falls back to
  // the first entry.
  editor.SetSizeIndex(1);  // 320 wide: not offered for MPEG-2
  editor.SetCompress(Compress::kMpeg2);
  EXPECT_EQ(editor.sizeIndex(), 0u);
  EXPECT_TRUE(editor.SamplingEnabled(kSampling32k));
  editor.SetVbr(true);
  editor.SetSampling(kSampling32k);
  EXPECT_TRUE(editor.vbr());
  EXPECT_EQ(editor.sampling(), kSampling32k);
}

TEST(RecordFormatEditorTest, ValuesOutsideTheListsSelectTheirFirstEntry) {
  RecordFormatList list;
  RecordFormat odd = CustomFormatDefaults("Odd");
  odd.params.bStreamOutputMode = kStreamVcd;
  odd.params.bVideoResolution = 0;  // not an MPEG-1 size
  odd.params.bEncodingMode = 1;
  odd.params.bAudioSamplingRate = kSampling48k;
  odd.params.wNGOPSize = 12;
  odd.params.wMGOPSize = 2;
  odd.params.bAudioDataRate = 3;
  odd.params.bVariance = 100000000;
  ASSERT_TRUE(list.Add(odd));
  // A VCD stream opens as MPEG-1. Resolution 0 is not in that list, so its first entry, code 2, is
  // selected. GOP sizes and an audio rate unknown to their lists likewise select index 0.
  Editor editor = Editor::ForModify(list, list.size() - 1, kTvPal, kOld);
  EXPECT_EQ(editor.compress(), Compress::kMpeg1);
  EXPECT_EQ(editor.sizeChoices()[editor.sizeIndex()].code, 2);
  EXPECT_EQ(editor.nIndex(), 0u);
  EXPECT_EQ(editor.mIndex(), 0u);
  EXPECT_EQ(editor.audioRateIndex(), 0u);
  // A peak far above the slider range shows at the top position.
  EXPECT_EQ(editor.peakPosition(), Editor::kPeakMaxMbps);
  // Encoding mode 1 and 48 kHz are overridden by the MPEG-1 rules.
  EXPECT_FALSE(editor.vbr());
  EXPECT_EQ(editor.sampling(), kSampling44k);
}

TEST(RecordFormatEditorTest, OkBuildsTheRecordFromTheControls) {
  RecordFormatList list;
  Editor editor = Editor::ForNew(list, kTvPal, kOld);
  editor.SetName("Sports");
  editor.SetCompress(Compress::kMpeg1);
  editor.SetSizeIndex(1);
  editor.SetBitrateKbps(1150);
  editor.SetNIndex(1);
  editor.SetMIndex(1);
  editor.SetClosedGop(true);
  editor.SetPeakPosition(8);
  editor.SetOutput(kAudioDual);
  editor.SetAudioRateIndex(4);
  editor.SetCrc(false);
  ASSERT_EQ(editor.Ok(list), Result::kStored);
  // The new format goes right after the built-ins, in the first free slot.
  ASSERT_EQ(editor.storedIndex(), kBuiltInFormatCount);

  RecordFormat expected = CustomFormatDefaults("Sports");
  EncoderParams& p = expected.params;
  p.bStreamOutputMode = kStreamMpeg1;
  // Size index 1 of the MPEG-1 PAL list is code 3; audio rate index 4 gives 14, and GOP indices of
  // 1 give sizes of 1.
  p.bVideoResolution = 3;
  p.bEncodingMode = 0;
  // 1150 kbps is stored with the old ratio as 1150 / 2.5 = 460, and peak position 8 gives 8 × 2500
  // = 20000.
  p.wVideoBitrate = 460;
  p.bVariance = 20000;
  p.wNGOPSize = 1;
  p.wMGOPSize = 1;
  p.bAudioSamplingRate = kSampling44k;
  p.bAudioDataRate = 14;
  p.bAudioOutputMode = kAudioDual;
  p.bCRCState = 0;
  p.bClosedGOP = 1;
  EXPECT_EQ(list.at(kBuiltInFormatCount), expected);
}

TEST(RecordFormatEditorTest, ReopeningAndConfirmingKeepsTheBitrateUnderBothInterfaces) {
  for (bool oldInterface : {kOld, kNew}) {
    SCOPED_TRACE(oldInterface ? "old" : "new");
    RecordFormatList list;
    Editor editor = Editor::ForNew(list, kTvPal, oldInterface);
    editor.SetBitrateKbps(6000);
    ASSERT_EQ(editor.Ok(list), Result::kStored);
    const RecordFormat stored = list.at(kBuiltInFormatCount);
    Editor again = Editor::ForModify(list, kBuiltInFormatCount, kTvPal, oldInterface);
    // 6000 stores as 2400 on the old interface and 15000 on the new. Both convert back exactly, so
    // the second Ok changes nothing.
    EXPECT_EQ(again.bitrateKbps(), 6000);
    ASSERT_EQ(again.Ok(list), Result::kStored);
    EXPECT_EQ(list.at(kBuiltInFormatCount), stored);
  }
}

TEST(RecordFormatEditorTest, RefusesDuplicateNamesFullListsAndBadBitrates) {
  RecordFormatList list;
  Editor editor = Editor::ForNew(list, kTvPal, kOld);
  editor.SetName("DVD");
  // DVD is a built-in name, so nothing is added.
  EXPECT_EQ(editor.Ok(list), Result::kDuplicateName);
  EXPECT_EQ(RecordString(kStrRepetitiveRecordName), "Repetitive Record Name");
  EXPECT_EQ(list.size(), kBuiltInFormatCount);

  editor.SetName("A");
  // 2 kbps is below the old minimum of 3, and 163840 is above the maximum of 163839.
  editor.SetBitrateKbps(2);
  EXPECT_EQ(editor.Ok(list), Result::kBadBitrate);
  editor.SetBitrateKbps(163840);
  EXPECT_EQ(editor.Ok(list), Result::kBadBitrate);
  editor.SetBitrateKbps(4000);
  ASSERT_EQ(editor.Ok(list), Result::kStored);
  // Once stored, the editor keeps its index, so another Ok replaces that entry instead of adding
  // one.
  ASSERT_EQ(editor.Ok(list), Result::kStored);  // a second Ok stores in place
  EXPECT_EQ(list.size(), kBuiltInFormatCount + 1);

  // Renaming a custom format to another format's name is refused too.
  Editor second = Editor::ForNew(list, kTvPal, kOld);
  ASSERT_EQ(second.Ok(list), Result::kStored);
  // Editing an existing format leaves its own entry out of the duplicate check.
  Editor modify = Editor::ForModify(list, second.storedIndex(), kTvPal, kOld);
  modify.SetName("A");
  EXPECT_EQ(modify.Ok(list), Result::kDuplicateName);
  modify.SetName(second.name());  // its own name is fine
  EXPECT_EQ(modify.Ok(list), Result::kStored);

  while (!list.IsFull()) {
    ASSERT_TRUE(list.Add(CustomFormatDefaults(list.NewCustomFormatName())));
  }
  Editor late = Editor::ForNew(list, kTvPal, kOld);
  // A full list refuses a new format even though its name and bitrate are valid.
  EXPECT_EQ(late.Ok(list), Result::kListFull);
}

// Names the formats file would cut short are refused, not stored.
TEST(RecordFormatEditorTest, RefusesNamesTheFileCannotKeep) {
  RecordFormatList list;
  // Each name holds a semicolon, line feed or carriage return.
  for (const char* name : {"A;B", "DVD;x", "two\nlines", "cr\r"}) {
    Editor editor = Editor::ForNew(list, kTvPal, kOld);
    editor.SetName(name);
    EXPECT_EQ(editor.Ok(list), Result::kBadName) << name;
  }
  EXPECT_EQ(list.size(), kBuiltInFormatCount);
}

// A stored peak the slider cannot show survives opening and confirming the
// editor; moving the slider stores the slider's value.
TEST(RecordFormatEditorTest, UntouchedPeakKeepsItsStoredValue) {
  // 3000 lies between slider steps, and 990000 is above the slider range.
  for (int32_t peak : {0, 3000, 990000}) {
    RecordFormatList list;
    RecordFormat format = CustomFormatDefaults("P");
    format.params.bVariance = peak;
    ASSERT_TRUE(list.Add(format));
    Editor editor = Editor::ForModify(list, kBuiltInFormatCount, kTvPal, kOld);
    ASSERT_EQ(editor.Ok(list), Result::kStored);
    EXPECT_EQ(list.at(kBuiltInFormatCount).params.bVariance, peak);
    // Moving the slider, even on the same editor after Ok, makes the slider's value the one
    // stored.
    editor.SetPeakPosition(2);
    ASSERT_EQ(editor.Ok(list), Result::kStored);
    EXPECT_EQ(list.at(kBuiltInFormatCount).params.bVariance, Editor::PeakVariance(2));
  }
}

TEST(RecordFormatEditorTest, ModifyingAFormatThatWasDeletedMeanwhileFails) {
  RecordFormatList list;
  ASSERT_TRUE(list.Add(CustomFormatDefaults("Gone")));
  Editor editor = Editor::ForModify(list, kBuiltInFormatCount, kTvPal, kOld);
  ASSERT_TRUE(list.Remove(kBuiltInFormatCount));
  // The editor checks that its target still exists before storing, and does not add the format
  // back.
  EXPECT_EQ(editor.Ok(list), Result::kFormatGone);
  EXPECT_EQ(list.size(), kBuiltInFormatCount);
}

}  // namespace
}  // namespace brisk
