// The live still sources on a graph fed by hand: the still-capture filter
// when it is linked in, else the video renderer's current image.

#include <gtest/gtest.h>

#include <filesystem>

#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/MediaGuids.h"
#include "media/StillSources.h"
#include "tests/components/PushSource.h"
#include "tests/media/StillReader.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// The pushed pictures, and every still taken from them, are expected at this size.
constexpr int kW = 160;
constexpr int kH = 120;

// YUY2 packs two bytes per pixel, luma then alternating chroma. Chroma 128 on every pixel gives a
// flat grey in 160 * 120 * 2 = 38400 bytes.
std::vector<uint8_t> GreyPicture(uint8_t luma) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kW * kH * 2));
  for (size_t i = 0; i < bytes.size(); i += 2) {
    bytes[i] = luma;
    bytes[i + 1] = 128;
  }
  return bytes;
}

// The same 16 to 235 into 0 to 255 mapping as the decoded green channel: luma 100 gives 98, luma
// 180 gives 191 and luma 60 gives 51.
int GreyOfLuma(int luma) {
  return static_cast<int>((luma - 16) * 255.0 / 219.0 + 0.5);
}

class StillSourceTest : public ::testing::Test {
 protected:
  // The graph runs with no sync source. The push source offers uncompressed YUY2 at kW by kH, with
  // samples of kW * kH * 2 bytes.
  StillSourceTest() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
    graph_ = FilterGraph::Create(registry_);
    graph_->SetSyncSource(nullptr);
    source_ = std::make_shared<test::PushSource>(
        MakeUncompressedVideoType(MEDIASUBTYPE_YUY2, kW, kH, 400000), kW * kH * 2);
    graph_->AddFilter(source_, "Preview");
  }
  // Stops the graph before the members are destroyed, while the filters it runs still exist.
  ~StillSourceTest() override { graph_->Stop(); }
  // A failed add is reported by EXPECT, so the caller gets a null filter and the test goes on.
  std::shared_ptr<BaseFilter> Add(const Guid& clsid, const char* name) {
    std::shared_ptr<BaseFilter> filter;
    EXPECT_EQ(graph_->AddFilterByClass(clsid, name, &filter), S_OK);
    return filter;
  }

  test::TempDir dir_;
  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<test::PushSource> source_;
};

TEST_F(StillSourceTest, StillCaptureFilterWhenLinkedElseTheRenderer) {
  auto still = Add(CLSID_IVStillCapture, "IVStillCap");
  auto renderer = Add(CLSID_VideoMixingRenderer9, "VMR");
  ASSERT_EQ(graph_->ConnectDirect(source_->pin(), still->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph_->Connect(still->GetPin(1), renderer->GetPin(0)), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  // Nothing has passed yet: no still from either source.
  EXPECT_FALSE(TakePreviewStill(graph_.get(), still.get(), dir_.File("none.bmp"), true, 0));
  // The renderer reports E_UNEXPECTED while it has no image, and neither attempt may leave a file.
  EXPECT_EQ(StillFromRenderer(renderer.get(), dir_.File("none.bmp"), true, 0), E_UNEXPECTED);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("none.bmp")));

  ASSERT_EQ(source_->Push(GreyPicture(100)), S_OK);
  // The still-capture filter gives 24 bits, the renderer 32: both read back.
  struct Case {
    const char* name;
    bool useStill;
  } cases[] = {
      {"still.bmp", true}, {"still.jpg", true}, {"shown.bmp", false}, {"shown.jpg", false}};
  // The first two rows pass the capture filter, and the last two pass null so the renderer is
  // used. Each still must read back at 160 by 120 within 3 of grey 98.
  for (const Case& c : cases) {
    const std::string path = dir_.File(c.name);
    const bool bmp = std::filesystem::path(path).extension() == ".bmp";
    ASSERT_TRUE(TakePreviewStill(graph_.get(), c.useStill ? still.get() : nullptr, path, bmp, 90))
        << c.name;
    const test::DecodedStill decoded = test::ReadStill(path);
    ASSERT_TRUE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.width, kW);
    EXPECT_EQ(decoded.height, kH);
    EXPECT_NEAR(decoded.BottomGreen(), GreyOfLuma(100), 3) << c.name;
  }
  // FindVideoRenderer must pick out the VMR among the graph's filters.
  EXPECT_EQ(FindVideoRenderer(graph_.get()), renderer.get());
}

TEST_F(StillSourceTest, AnUnlinkedStillCaptureFilterFallsBackToTheRenderer) {
  auto still = Add(CLSID_IVStillCapture, "IVStillCap");  // left out of the chain
  auto renderer = Add(CLSID_VideoMixingRenderer9, "VMR");
  ASSERT_EQ(graph_->ConnectDirect(source_->pin(), renderer->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_EQ(source_->Push(GreyPicture(180)), S_OK);
  const std::string path = dir_.File("fallback.jpg");
  // The capture filter is passed but has no links, so the still must come from the renderer at
  // grey 191 within 3.
  ASSERT_TRUE(TakePreviewStill(graph_.get(), still.get(), path, false, 80));
  EXPECT_NEAR(test::ReadStill(path).BottomGreen(), GreyOfLuma(180), 3);
  // Without any renderer there is nothing to take.
  EXPECT_FALSE(TakePreviewStill(nullptr, nullptr, dir_.File("x.bmp"), true, 0));
}

TEST_F(StillSourceTest, GrabberWithoutAPictureAndBadQualityFail) {
  auto grabber = Add(CLSID_SampleGrabber, "Grabber");
  auto renderer = Add(CLSID_VideoMixingRenderer9, "VMR");
  // An unconnected grabber reports VFW_E_NOT_CONNECTED. Once connected, it still fails before any
  // sample has passed.
  EXPECT_EQ(StillFromGrabber(grabber.get(), dir_.File("g.bmp"), true, 0), VFW_E_NOT_CONNECTED);
  ASSERT_EQ(graph_->ConnectDirect(source_->pin(), grabber->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph_->Connect(grabber->GetPin(1), renderer->GetPin(0)), S_OK);
  EXPECT_TRUE(Failed(StillFromGrabber(grabber.get(), dir_.File("g.bmp"), true, 0)));
  // Not a grabber or renderer at all.
  EXPECT_EQ(StillFromGrabber(renderer.get(), dir_.File("g.bmp"), true, 0), E_NOINTERFACE);
  EXPECT_EQ(StillFromRenderer(grabber.get(), dir_.File("g.bmp"), true, 0), E_NOINTERFACE);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_EQ(source_->Push(GreyPicture(60)), S_OK);
  // Quality 101 is refused with E_FAIL and no file, while 100 is accepted, so 100 is the top of
  // the range.
  EXPECT_EQ(StillFromRenderer(renderer.get(), dir_.File("q.jpg"), false, 101), E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("q.jpg")));
  EXPECT_EQ(StillFromRenderer(renderer.get(), dir_.File("q.jpg"), false, 100), S_OK);
}

}  // namespace
}  // namespace brisk
