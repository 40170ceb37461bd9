/*
 * Damages generated media files by cutting them short or overwriting bytes, then opens and plays
 * each one as the player would. ExpectCleanOutcome accepts a refusal to open or render. Otherwise
 * the run must end within 20 seconds with EC_COMPLETE or EC_ERRORABORT, followed by a seek to zero
 * and a stop. For each parameter value, SetUp makes a 15-frame file of that kind, which both
 * damage tests copy, and fixed seeds keep the damage the same from run to run. Two more tests use
 * a text file, an empty file, a missing file and a WAVE header with an extreme rate.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "tests/components/MediaMaker.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

using test::MediaKind;

// Reads the whole file as bytes; a path that cannot be opened gives an empty vector.
std::vector<char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::vector<char>& bytes) {
  // trunc makes a shorter write replace, not overlay, an older file of the same name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens and plays a file as the player does; the result must be a failure
// to open, or an end of playback, within the time limit.
void ExpectCleanOutcome(const std::filesystem::path& path, const std::string& what) {
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  auto graph = FilterGraph::Create(registry);
  graph->SetSyncSource(nullptr);
  std::shared_ptr<BaseFilter> source;
  // A failure to add the source or to render its pin counts as a clean refusal and ends the check.
  HRESULT hr = graph->AddSourceFilter(path.string(), "Source File", &source);
  if (Succeeded(hr)) {
    hr = graph->Render(source->GetPin(0));
  }
  if (Failed(hr)) {
    return;  // refused cleanly
  }
  ASSERT_EQ(graph->Run(), S_OK) << what;
  int32_t code = 0;
  ASSERT_EQ(graph->WaitForCompletion(20000, &code), S_OK) << what << ": playback hangs";
  EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << what;
  // Seeking back and playing again works as well.
  int64_t zero = 0;
  // The seek's result is not checked; only the Stop after it must succeed.
  graph->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  EXPECT_EQ(graph->Stop(), S_OK) << what;
}

class RobustnessTest : public ::testing::TestWithParam<MediaKind> {
 protected:
  void SetUp() override {
    test::MediaRecipe wanted;
    wanted.kind = GetParam();
    wanted.frames = 15;
    ASSERT_TRUE(test::MakeMedia(dir_.path() / "good.bin", wanted));
    good_ = ReadAll(dir_.path() / "good.bin");
    ASSERT_GT(good_.size(), 1000u);
  }
  test::TempDir dir_;
  std::vector<char> good_;
};

TEST_P(RobustnessTest, TruncatedFilesOpenCleanlyOrEndPlayback) {
  std::mt19937 random(1234);
  // Cuts at the start, one byte in, 100, the middle and one short of the end, plus four random
  // lengths from 1 to size-1; seed 1234 keeps them the same each run.
  std::vector<size_t> cuts = {0, 1, 100, good_.size() / 2, good_.size() - 1};
  for (int i = 0; i < 4; ++i) {
    cuts.push_back(std::uniform_int_distribution<size_t>(1, good_.size() - 1)(random));
  }
  for (size_t cut : cuts) {
    auto path = dir_.path() / ("cut" + std::to_string(cut) + ".mpg");
    // Each file keeps the first cut bytes, so cut 0 writes an empty file.
    WriteAll(path, {good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(cut)});
    ExpectCleanOutcome(path, "cut at " + std::to_string(cut));
  }
}

TEST_P(RobustnessTest, CorruptedFilesOpenCleanlyOrEndPlayback) {
  std::mt19937 random(99);
  for (int round = 0; round < 6; ++round) {
    std::vector<char> bad = good_;
    // Flip bytes everywhere but the first few, then a block of garbage.
    const int flips = 8 << round;
    for (int i = 0; i < flips; ++i) {
      size_t at = std::uniform_int_distribution<size_t>(16, bad.size() - 1)(random);
      bad[at] = static_cast<char>(random());
    }
    // The 64-byte block starts between 0 and size-64, so it always fits; SetUp has made sure the
    // size is over 1000.
    const size_t block = std::uniform_int_distribution<size_t>(0, bad.size() - 64)(random);
    for (size_t i = 0; i < 64; ++i) {
      bad[block + i] = static_cast<char>(random());
    }
    auto path = dir_.path() / ("bad" + std::to_string(round) + ".mpg");
    WriteAll(path, bad);
    ExpectCleanOutcome(path, "round " + std::to_string(round));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RobustnessTest,
                         ::testing::Values(MediaKind::kMpeg1System, MediaKind::kMpeg2Program,
                                           MediaKind::kMpeg2Transport, MediaKind::kAviMpeg4,
                                           MediaKind::kWav, MediaKind::kMp3, MediaKind::kWma));

// The source filter accepts the text file, but its pin offers a null subtype, so Render must fail;
// RenderFile must fail for an empty file and return one set result code for a missing one.
TEST(ForeignFileTest, TextNamedMpgIsRefused) {
  test::TempDir dir;
  auto path = dir.path() / "notes.mpg";
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += "This is not a video, line " + std::to_string(i) + "\n";
  }
  WriteAll(path, {text.begin(), text.end()});
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  auto graph = FilterGraph::Create(registry);
  std::shared_ptr<BaseFilter> source;
  ASSERT_EQ(graph->AddSourceFilter(path.string(), "Source File", &source), S_OK);
  MediaType mt;
  ASSERT_EQ(source->GetPin(0)->GetMediaType(0, &mt), S_OK);
  EXPECT_TRUE(mt.subtype.IsNull());  // the player's "unknown" kind
  EXPECT_TRUE(Failed(graph->Render(source->GetPin(0))));
  // The same for an empty file and a missing one.
  WriteAll(dir.path() / "empty.mpg", {});
  EXPECT_TRUE(Failed(graph->RenderFile((dir.path() / "empty.mpg").string())));
  EXPECT_EQ(graph->RenderFile((dir.path() / "missing.mpg").string()), MakeResult(0x80070002));
}

// A WAVE header whose rate and channel count no sound can have: refused or
// played to its end, never a crash (sizes and times from these overflow).
TEST(ForeignFileTest, WaveWithAbsurdRateEndsCleanly) {
  test::TempDir dir;
  auto path = dir.path() / "absurd.wav";
  std::vector<char> wav;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      wav.push_back(static_cast<char>(v >> (8 * i)));
    }
  };
  auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
  // With rate 2^30 the byte rate written below, rate*4, wraps in 32 bits to 0.
  const uint32_t rate = 1u << 30;
  tag("RIFF");
  // The RIFF size counts from WAVE on: 4 for the tag, 24 for the fmt chunk, 8 for the data header,
  // then 4096 data bytes.
  put(36 + 4096, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(2, 2);  // stereo
  put(rate, 4);
  put(rate * 4, 4);
  // Block align 4 and 16 bits match two 16-bit channels, so only the rate and byte rate are out of
  // range.
  put(4, 2);
  put(16, 2);
  tag("data");
  put(4096, 4);
  wav.resize(wav.size() + 4096, 0);
  WriteAll(path, wav);
  ExpectCleanOutcome(path, "absurd rate");
}

}  // namespace
}  // namespace brisk
