#include <gtest/gtest.h>

#include <thread>

#include "components/CVideoRenderer.h"
#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "platform/ManualClock.h"
#include "tests/components/MediaMaker.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

struct KindCase {
  const char* name;
  test::MediaKind kind;
  Guid splitter;
  const char* splitterName;
  Guid video;
  const char* videoName;
  const char* videoInput;
  Guid audio;
  const char* audioName;
};

// The filters the player adds by stream kind before it renders the source.
const KindCase kKinds[] = {
    {"Mpeg1", test::MediaKind::kMpeg1System, CLSID_Mpeg1Splitter, "Mpeg1 Splitter",
     CLSID_MpegVideoDecoder, "Mpeg Video Decoder", "Input", CLSID_MpegAudioDecoder,
     "Mpeg Audio Decoder"},
    {"Mpeg2", test::MediaKind::kMpeg2Program, CLSID_Mpeg2Demux, "Mpeg2 DeMux", CLSID_IVVideoDecoder,
     "IVVideo Decoder", "Video Input", CLSID_IVAudioDecoder, "IVAudio Decoder"},
};

// Waits (bounded) until the renderer has shown count pictures.
bool WaitForRendered(CVideoRenderer* video, int64_t count) {
  for (int i = 0; i < 500 && video->rendered() < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return video->rendered() == count;
}

class PlayerGraphTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(PlayerGraphTest, KindFiltersRenderAndPresentOnTheClock) {
  const KindCase& c = GetParam();
  test::TempDir dir;
  test::MediaRecipe wanted;
  wanted.kind = c.kind;
  const auto path = dir.path() / "clip.mpg";
  ASSERT_TRUE(test::MakeMedia(path, wanted));

  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  ManualClock clock(1000);
  auto graph = FilterGraph::Create(registry, clock);
  std::shared_ptr<BaseFilter> source, splitter, video, audio;
  ASSERT_EQ(graph->AddSourceFilter(path.string(), "Source File", &source), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(c.splitter, c.splitterName, &splitter), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(c.video, c.videoName, &video), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(c.audio, c.audioName, &audio), S_OK);
  ASSERT_EQ(graph->Render(source->GetPin(0)), S_OK);
  // The chain went through the filters added by hand.
  ASSERT_TRUE(source->GetPin(0)->IsConnected());
  EXPECT_EQ(source->GetPin(0)->ConnectedTo()->filter(), splitter.get());
  ASSERT_NE(video->FindPin(c.videoInput), nullptr);
  EXPECT_EQ(video->FindPin(c.videoInput)->ConnectedTo(), splitter->FindPin("Video"));
  EXPECT_EQ(audio->GetPin(0)->ConnectedTo(), splitter->FindPin("Audio"));
  CVideoRenderer* renderer = nullptr;
  for (const auto& f : graph->EnumFilters()) {
    if (auto* r = dynamic_cast<CVideoRenderer*>(f.get())) {
      renderer = r;
    }
  }
  ASSERT_NE(renderer, nullptr);

  // Paused: the first picture shows and waits.
  ASSERT_EQ(graph->Pause(), S_OK);
  EXPECT_TRUE(WaitForRendered(renderer, 1));
  // The sound renderer's clock runs on the graph's program clock.
  ASSERT_NE(graph->GetSyncSource(), nullptr);
  REFERENCE_TIME now = 0;
  graph->GetSyncSource()->GetTime(&now);
  EXPECT_EQ(now, 1000 * kUnitsPerMs);

  // Running, pictures come as the clock reaches them: 25 per second.
  ASSERT_EQ(graph->Run(), S_OK);
  clock.Advance(20 + 500);  // the start delay, then half a second
  EXPECT_TRUE(WaitForRendered(renderer, 13)) << renderer->rendered();
  int64_t position = 0;
  ASSERT_EQ(graph->GetCurrentPosition(&position), S_OK);
  EXPECT_EQ(position, kUnitsPerSecond / 2);

  // A seek while running goes on from the new place: pictures 20, 21, 22
  // in the first 100 ms after the start delay.
  int64_t target = kUnitsPerSecond * 8 / 10;
  ASSERT_EQ(graph->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr,
                                AM_SEEKING_NoPositioning),
            S_OK);
  ASSERT_EQ(graph->GetCurrentPosition(&position), S_OK);
  EXPECT_EQ(position, target);
  clock.Advance(20 + 100);
  EXPECT_TRUE(WaitForRendered(renderer, 13 + 3)) << renderer->rendered();
  ASSERT_EQ(graph->GetCurrentPosition(&position), S_OK);
  EXPECT_EQ(position, target + kUnitsPerSecond / 10);
  // Back to the middle for the rest.
  target = kUnitsPerSecond / 2;
  ASSERT_EQ(graph->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr,
                                AM_SEEKING_NoPositioning),
            S_OK);

  // A pause freezes the position; running on finishes the file.
  ASSERT_EQ(graph->Pause(), S_OK);
  clock.Advance(300);
  ASSERT_EQ(graph->GetCurrentPosition(&position), S_OK);
  EXPECT_EQ(position, kUnitsPerSecond / 2);
  ASSERT_EQ(graph->Run(), S_OK);
  clock.Advance(2000);
  int32_t code = 0;
  ASSERT_EQ(graph->WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // 13, 3 after the first seek, 12 after the second (12.5 onwards).
  EXPECT_EQ(renderer->rendered(), 13 + 3 + 12);
  ASSERT_EQ(graph->GetCurrentPosition(&position), S_OK);
  int64_t duration = 0;
  ASSERT_EQ(graph->GetDuration(&duration), S_OK);
  EXPECT_EQ(position, duration);
  EXPECT_EQ(graph->Stop(), S_OK);
}

std::string KindName(const ::testing::TestParamInfo<KindCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerGraphTest, ::testing::ValuesIn(kKinds), KindName);

}  // namespace
}  // namespace brisk
