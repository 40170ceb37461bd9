// The player's rules that need no graph: file kinds, stream kinds, the
// position read-out, the slider and the trick jumps.

#include <gtest/gtest.h>

#include "graph/MediaGuids.h"
#include "media/MediaFileKind.h"
#include "media/PlayPosition.h"
#include "media/StreamKind.h"
#include "media/TrickWorker.h"

namespace brisk {
namespace {

// Player times count ten million units per second.
constexpr int64_t kSecond = 10'000'000;

// The tested codes are 2 to 5 for pictures, 62 and 63 for videos and 122 to 125 for audio. Only
// the file name's last extension counts: "x.y.mpg" is a video, while a dot in a folder name, a
// trailing dot and ".ts" give 0.
TEST(MediaFileKindTest, ExtensionsGiveCodesAndCategories) {
  struct Case {
    const char* path;
    int code;
    FileCategory category;
  } cases[] = {
      {"/p/a.bmp", 2, FileCategory::kPicture},       {"/p/a.JPG", 3, FileCategory::kPicture},
      {"a.gif", 4, FileCategory::kPicture},          {"a.ico", 5, FileCategory::kPicture},
      {"/v/DVD_1218.avi", 62, FileCategory::kVideo}, {"/v/x.y.mpg", 63, FileCategory::kVideo},
      {"t.wav", 122, FileCategory::kAudio},          {"t.Mp3", 123, FileCategory::kAudio},
      {"t.mid", 124, FileCategory::kAudio},          {"t.wma", 125, FileCategory::kAudio},
      {"/v/clip.ts", 0, FileCategory::kUnknown},     {"/v.mpg/clip", 0, FileCategory::kUnknown},
      {"noextension", 0, FileCategory::kUnknown},    {"trailing.", 0, FileCategory::kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileTypeCode(c.path), c.code) << c.path;
    EXPECT_EQ(FileCategoryOf(c.path), c.category) << c.path;
  }
  // The category comes from code ranges; the edges checked are 49 for picture, 50 for unknown, 99
  // for video and 169 for audio.
  EXPECT_EQ(CategoryOfCode(49), FileCategory::kPicture);
  EXPECT_EQ(CategoryOfCode(50), FileCategory::kUnknown);
  EXPECT_EQ(CategoryOfCode(99), FileCategory::kVideo);
  EXPECT_EQ(CategoryOfCode(169), FileCategory::kAudio);
}

// The kind depends on both types. Under the stream major type, the subtype chooses MPEG-1, MPEG-2,
// AVI or audio-only. Under the audio major type, PCM is audio-only but MPEG-1 audio is unknown. A
// system subtype under the video major type is unknown.
TEST(StreamKindTest, FromTheSourcesFirstType) {
  struct Case {
    Guid major;
    Guid sub;
    StreamKind kind;
  } cases[] = {
      {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System, StreamKind::kMpeg1},
      {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1Video, StreamKind::kMpeg1},
      {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1VideoCD, StreamKind::kMpeg1},
      {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, StreamKind::kMpeg2},
      {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT, StreamKind::kMpeg2},
      {MEDIATYPE_Stream, MEDIASUBTYPE_Avi, StreamKind::kAvi},
      {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1Audio, StreamKind::kAudioOnly},
      {MEDIATYPE_Stream, MEDIASUBTYPE_WAVE, StreamKind::kAudioOnly},
      {MEDIATYPE_Stream, MEDIASUBTYPE_WindowsMediaAudioStream, StreamKind::kAudioOnly},
      {MEDIATYPE_Audio, MEDIASUBTYPE_PCM, StreamKind::kAudioOnly},
      {MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1Audio, StreamKind::kUnknown},
      {MEDIATYPE_Video, MEDIASUBTYPE_MPEG1System, StreamKind::kUnknown},
      {MEDIATYPE_Stream, kGuidNull, StreamKind::kUnknown},
  };
  for (const Case& c : cases) {
    MediaType mt;
    mt.majortype = c.major;
    mt.subtype = c.sub;
    // The subtype's text names the failing case.
    EXPECT_EQ(StreamKindOf(mt), c.kind) << c.sub.ToString();
  }
}

// The readout is hours:minutes:seconds:hundredths, and hours never wrap, so 100 hours shows as
// 100. For example, 3723.45 s reads 1:02:03:45.
TEST(PlayPositionTest, ReadOutAndSlider) {
  struct Case {
    int64_t position;
    const char* text;
  } cases[] = {
      {0, "0:00:00:00"},
      {3723 * kSecond + 45 * kSecond / 100, "1:02:03:45"},
      {kSecond / 100 - 1, "0:00:00:00"},  // hundredths are cut, not rounded
      {59 * kSecond + 99 * kSecond / 100, "0:00:59:99"},
      {100 * 3600 * kSecond, "100:00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPlayPosition(c.position), c.text);
  }
  const int64_t tenMinutes = 600 * kSecond;
  EXPECT_EQ(SliderSeekTarget(50, tenMinutes), 300 * kSecond);
  EXPECT_EQ(SliderSeekTarget(100, tenMinutes), tenMinutes);
  EXPECT_EQ(SliderSeekTarget(0, tenMinutes), 0);
  // The slider is a percentage of the duration, cut down: one unit short of the end gives 99, and
  // a zero duration gives 0.
  EXPECT_EQ(SliderValueOf(300 * kSecond, tenMinutes), 50);
  EXPECT_EQ(SliderValueOf(tenMinutes - 1, tenMinutes), 99);
  EXPECT_EQ(SliderValueOf(tenMinutes, tenMinutes), 100);
  EXPECT_EQ(SliderValueOf(kSecond, 0), 0);
  // Here position times 100 would overflow, so the percentage must be computed another way.
  EXPECT_EQ(SliderValueOf(INT64_MAX / 2, INT64_MAX), 50);  // no overflow
}

// A jump is rate tenths of a second: rate 8 moves 8'000'000 units and rate 0.125 moves 125'000. A
// jump is clamped to the file's bounds. atEnd is set only when the position already sits at the
// bound in the direction of travel; reaching a bound by clamping, as with 0.05 s back to 0,
// reports false.
TEST(TrickJumpTest, JumpsAreRateTenthsOfASecondWithinTheFile) {
  const int64_t duration = 10 * kSecond;
  struct Case {
    int64_t position;
    double rate;
    bool backward;
    bool atEnd;
    int64_t next;
  } cases[] = {
      {5 * kSecond, 8, false, false, 5 * kSecond + 8'000'000},
      {5 * kSecond, 0.125, false, false, 5 * kSecond + 125'000},
      {5 * kSecond, 2, true, false, 5 * kSecond - 2'000'000},
      {kSecond / 20, 2, true, false, 0},  // 0.05 s back by 0.2 s: clamped
      {0, 2, true, true, 0},              // already there: the end is told
      {duration - 1, 8, false, false, duration},
      {duration, 8, false, true, duration},
      {0, 8, false, false, 8'000'000},
      {duration, 1, true, false, duration - 1'000'000},
  };
  for (const Case& c : cases) {
    const TrickMove move = NextTrickPosition(c.position, duration, c.rate, c.backward);
    EXPECT_EQ(move.atEnd, c.atEnd) << c.position << " " << c.rate;
    EXPECT_EQ(move.position, c.next) << c.position << " " << c.rate;
  }
}

}  // namespace
}  // namespace brisk
