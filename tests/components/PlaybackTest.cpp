/*
 * Runs parameterised playback tests over every test file kind: the source's stream type, playing
 * to the end, replay after a rewind, and seeking with a frame step. MediaFiles makes all the files
 * once, in a temporary directory, on first use. Playback builds a graph by Render the way the
 * player does and finds the renderers in it. ShownLuma and FrameOfGrey turn the displayed image
 * back into a picture number through LumaOfFrame, so a test can tell which picture is on screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "components/CSoundRenderer.h"
#include "components/CVideoRenderer.h"
#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"
#include "tests/components/MediaMaker.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

using test::MediaKind;
using test::MediaRecipe;

// One row per file kind: the test-name suffix, the file name in the shared directory, the subtype
// the source pin must offer, and whether a video renderer must appear.
struct FileCase {
  const char* name;
  MediaKind kind;
  const char* file;
  Guid subtype;  // what the file source offers
  bool video;
};

// The four kinds with video come first; SeekTest instantiates only those rows.
const FileCase kFiles[] = {
    {"Mpeg1", MediaKind::kMpeg1System, "clip1.mpg", MEDIASUBTYPE_MPEG1System, true},
    {"Mpeg2", MediaKind::kMpeg2Program, "clip2.mpg", MEDIASUBTYPE_MPEG2_PROGRAM, true},
    {"Transport", MediaKind::kMpeg2Transport, "clip.ts", MEDIASUBTYPE_MPEG2_TRANSPORT, true},
    {"Avi", MediaKind::kAviMpeg4, "clip.avi", MEDIASUBTYPE_Avi, true},
    {"Wav", MediaKind::kWav, "tone.wav", MEDIASUBTYPE_WAVE, false},
    {"Mp3", MediaKind::kMp3, "tone.mp3", MEDIASUBTYPE_MPEG1Audio, false},
    {"Wma", MediaKind::kWma, "tone.wma", MEDIASUBTYPE_WindowsMediaAudioStream, false},
};

// These must match the values MediaFiles passes to MakeMedia. 25 pictures at the default 25 fps
// give the one-second clips the duration checks expect.
constexpr int kFrames = 25;
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The files are made once for all tests of this program.
class MediaFiles {
 public:
  // A function-local static, so the files are made on the first call and kept until the program
  // exits.
  static MediaFiles& Get() {
    static MediaFiles files;
    return files;
  }
  std::filesystem::path Path(const FileCase& c) const { return dir_.path() / c.file; }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  // Uses the recipe's default fps, audio and sample rate. MakeMedia's result is ignored; a missing
  // file shows up later as a failed Load or Open.
  MediaFiles() {
    for (const FileCase& c : kFiles) {
      MediaRecipe wanted;
      wanted.kind = c.kind;
      wanted.frames = kFrames;
      wanted.width = kWidth;
      wanted.height = kHeight;
      test::MakeMedia(dir_.path() / c.file, wanted);
    }
  }
  test::TempDir dir_;
};

// Builds the playback graph of a file the way the player does, by Render.
class Playback {
 public:
  Playback() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
    graph_ = FilterGraph::Create(registry_);
    // No clock: every sample is shown as it arrives, which keeps tests fast.
    graph_->SetSyncSource(nullptr);
  }
  // Stops the graph in the destructor body, before the members, and with them the graph and
  // registry, are released.
  ~Playback() { graph_->Stop(); }

  // Adds the source, renders its pin 0, then scans the graph for renderers; if several match, the
  // last one found wins. The renderer pointers stay null when no such filter exists, and the
  // result is Render's.
  HRESULT Open(const std::filesystem::path& path) {
    HRESULT hr = graph_->AddSourceFilter(path.string(), "Source File", &source_);
    if (Failed(hr)) {
      return hr;
    }
    hr = graph_->Render(source_->GetPin(0));
    if (Failed(hr)) {
      return hr;
    }
    for (const auto& f : graph_->EnumFilters()) {
      if (auto* v = dynamic_cast<CVideoRenderer*>(f.get())) {
        video_ = v;
      }
      if (auto* a = dynamic_cast<CSoundRenderer*>(f.get())) {
        audio_ = a;
      }
    }
    return hr;
  }
  // Runs to the end; the event code that ended it (0 on time-out).
  int32_t PlayToEnd() {
    if (Failed(graph_->Run())) {
      return 0;
    }
    int32_t code = 0;
    // Waits up to 20 seconds; a failed wait returns 0, as a failed Run does.
    return Succeeded(graph_->WaitForCompletion(20000, &code)) ? code : 0;
  }
  // Mean of the current image's green channel: tells which picture shows.
  int ShownLuma() {
    int32_t size = 0;
    // The first call with a null buffer only reports the image size; the second call fills a
    // buffer of that size.
    if (Failed(graph_->GetCurrentImage(&size, nullptr))) {
      return -1;
    }
    std::vector<uint8_t> image(static_cast<size_t>(size));
    if (Failed(graph_->GetCurrentImage(&size, image.data()))) {
      return -1;
    }
    int64_t sum = 0;
    int n = 0;
    // Bottom half of the picture (first rows of the bitmap): no moving box.
    for (size_t i = 40; i + 4 <= image.size() / 2; i += 4) {
      // The pixels are 4 bytes wide and byte 1 of each is green; only the first half of the buffer
      // is averaged.
      sum += image[i + 1];
      ++n;
    }
    // -1 means no image could be read, and FrameOfGrey maps that to -1.
    return n > 0 ? static_cast<int>(sum / n) : -1;
  }

  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<BaseFilter> source_;
  // Raw pointers to filters owned by graph_, valid only while graph_ keeps them.
  CVideoRenderer* video_ = nullptr;
  CSoundRenderer* audio_ = nullptr;
};

// The grey level of picture n after the decoder's trip to RGB.
int RgbOfLuma(int luma) {
  // Stretches video-range luma 16..235 to 0..255 and rounds. For example, picture 24's luma 126
  // gives 110*255/219 ≈ 128.08, and +0.5 truncates to 128.
  return static_cast<int>((luma - 16) * 255.0 / 219.0 + 0.5);
}

// The picture whose grey is nearest to grey (-1 for none).
int FrameOfGrey(int grey) {
  // Linear search over the kFrames pictures for the nearest grey; on a tie the earlier picture is
  // kept. A negative grey skips the loop and gives -1.
  int best = -1;
  for (int n = 0; n < kFrames && grey >= 0; ++n) {
    if (best < 0 || std::abs(RgbOfLuma(test::LumaOfFrame(n)) - grey) <
                        std::abs(RgbOfLuma(test::LumaOfFrame(best)) - grey)) {
      best = n;
    }
  }
  return best;
}

class PlaybackTest : public ::testing::TestWithParam<FileCase> {};

// Checks the file source on its own: a Stream major type with the row's subtype, a length equal to
// the file size, and a short read at the end.
TEST_P(PlaybackTest, SourceOffersTheFilesStreamType) {
  const FileCase& c = GetParam();
  ClassRegistry registry;
  RegisterComponents(registry);
  std::shared_ptr<BaseFilter> source;
  ASSERT_EQ(registry.Create(CLSID_AsyncReader, &source), S_OK);
  auto* file = Query<IFileSourceFilter>(source);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Load(MediaFiles::Get().Path(c).string(), nullptr), S_OK);
  MediaType mt;
  ASSERT_EQ(source->GetPin(0)->GetMediaType(0, &mt), S_OK);
  EXPECT_EQ(mt.majortype, MEDIATYPE_Stream);
  EXPECT_EQ(mt.subtype, c.subtype) << mt.subtype.ToString();
  auto* reader = Query<IAsyncReader>(source->GetPin(0));
  ASSERT_NE(reader, nullptr);
  int64_t total = 0;
  int64_t available = 0;
  ASSERT_EQ(reader->Length(&total, &available), S_OK);
  EXPECT_EQ(total, static_cast<int64_t>(std::filesystem::file_size(MediaFiles::Get().Path(c))));
  uint8_t tail[16];
  // Only 8 of the 16 requested bytes lie before the end.
  EXPECT_EQ(reader->SyncRead(total - 8, 16, tail), S_FALSE);  // short at the end
}

// Every kind must produce a sound renderer, and a video renderer only when the row has video. A
// full run must render all 25 pictures and leave the last one shown. A replay after Stop and a
// rewind to zero must end again, with the rendered count rising to 50.
TEST_P(PlaybackTest, PlaysThroughToTheEndWithEveryPicture) {
  const FileCase& c = GetParam();
  Playback player;
  ASSERT_EQ(player.Open(MediaFiles::Get().Path(c)), S_OK);
  ASSERT_NE(player.audio_, nullptr);
  EXPECT_EQ(player.video_ != nullptr, c.video);
  EXPECT_EQ(player.PlayToEnd(), EC_COMPLETE);
  if (c.video) {
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_EQ(player.graph_->get_SourceWidth(&w), S_OK);
    EXPECT_EQ(player.graph_->get_SourceHeight(&h), S_OK);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(player.video_->rendered(), kFrames);
    // After the end, the image on screen should be the last picture, 24.
    EXPECT_EQ(FrameOfGrey(player.ShownLuma()), kFrames - 1);
  }
  // About a second of 16-bit stereo sound arrived.
  EXPECT_NEAR(static_cast<double>(player.audio_->bytesRendered()), 44100 * 4, 44100 * 4 * 0.1);
  int64_t duration = 0;
  ASSERT_EQ(player.graph_->GetDuration(&duration), S_OK);
  // Duration in kUnitsPerSecond units, allowed 0.15 s either side of one second.
  EXPECT_NEAR(static_cast<double>(duration), 1.0 * kUnitsPerSecond, 0.15 * kUnitsPerSecond);

  // The player's Stop and Play: stop, rewind, play it all again.
  ASSERT_EQ(player.graph_->Stop(), S_OK);
  int64_t zero = 0;
  ASSERT_EQ(player.graph_->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr,
                                        AM_SEEKING_NoPositioning),
            S_OK);
  EXPECT_EQ(player.PlayToEnd(), EC_COMPLETE);
  if (c.video) {
    EXPECT_EQ(player.video_->rendered(), 2 * kFrames);
  }
}

// Gives gtest a readable suffix such as Mpeg1 instead of a parameter index.
std::string CaseName(const ::testing::TestParamInfo<FileCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, PlaybackTest, ::testing::ValuesIn(kFiles), CaseName);

class SeekTest : public ::testing::TestWithParam<FileCase> {};

// Paused, a seek to half a second must read back exactly and read 13 in frame format. Two absolute
// seeks, to 20 and then to 21, act as a frame step. The test then polls until picture 21 shows,
// and running on must still reach the end.
TEST_P(SeekTest, SeekingToTheMiddleShowsThatPictureAndAFrameStepMovesOne) {
  const FileCase& c = GetParam();
  Playback player;
  ASSERT_EQ(player.Open(MediaFiles::Get().Path(c)), S_OK);
  ASSERT_EQ(player.graph_->Pause(), S_OK);
  int64_t middle = kUnitsPerSecond / 2;  // picture 12.5: shows 12 or 13
  ASSERT_EQ(player.graph_->SetPositions(&middle, AM_SEEKING_AbsolutePositioning, nullptr,
                                        AM_SEEKING_NoPositioning),
            S_OK);
  int64_t now = 0;
  ASSERT_EQ(player.graph_->GetCurrentPosition(&now), S_OK);
  EXPECT_EQ(now, middle);

  ASSERT_EQ(player.graph_->SetTimeFormat(TIME_FORMAT_FRAME), S_OK);
  int64_t frame = 0;
  ASSERT_EQ(player.graph_->GetCurrentPosition(&frame), S_OK);
  EXPECT_EQ(frame, 13);  // 12.5 rounds up
  frame = 20;
  ASSERT_EQ(player.graph_->SetPositions(&frame, AM_SEEKING_AbsolutePositioning, nullptr,
                                        AM_SEEKING_NoPositioning),
            S_OK);
  ++frame;
  ASSERT_EQ(player.graph_->SetPositions(&frame, AM_SEEKING_AbsolutePositioning, nullptr,
                                        AM_SEEKING_NoPositioning),
            S_OK);
  ASSERT_EQ(player.graph_->GetCurrentPosition(&frame), S_OK);
  EXPECT_EQ(frame, 21);
  // Positions go back to media time before the shown picture is checked and the graph runs.
  ASSERT_EQ(player.graph_->SetTimeFormat(TIME_FORMAT_MEDIA_TIME), S_OK);
  // The paused picture is frame 21, once the splitter got there.
  for (int i = 0; i < 500 && FrameOfGrey(player.ShownLuma()) != 21; ++i) {
    // Polls every 10 ms, at most 500 times, which gives the splitter about 5 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(FrameOfGrey(player.ShownLuma()), 21);
  // Running on from there ends the stream.
  int32_t code = 0;
  ASSERT_EQ(player.graph_->Run(), S_OK);
  ASSERT_EQ(player.graph_->WaitForCompletion(20000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
}

// Takes the first four rows of kFiles, the kinds with video.
INSTANTIATE_TEST_SUITE_P(Files, SeekTest, ::testing::ValuesIn(kFiles, kFiles + 4), CaseName);

}  // namespace
}  // namespace brisk
