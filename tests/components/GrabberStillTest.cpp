/*
 * Tests two filters in a filter graph. The sample grabber, on an AVI clip, keeps an RGB32 copy of
 * the current picture during normal playback, or of only the first picture in one-shot mode. The
 * still-capture filter sits between a pushing YUY2 source and a video renderer. It keeps the
 * latest picture as a 24-bit bitmap behind a 40-byte header, can freeze it, and passes every
 * picture on. Pixel checks compare the green channel against the expected grey of each frame's
 * luma.
 */
#include <gtest/gtest.h>

#include "components/CVideoRenderer.h"
#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"
#include "tests/components/MediaMaker.h"
#include "tests/components/PushSource.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

// The picture size the tests expect from the made clip and from the pushed pictures.
constexpr int kW = 160;
constexpr int kH = 120;

class GrabberTest : public ::testing::Test {
 protected:
  GrabberTest() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
    graph_ = FilterGraph::Create(registry_);
    graph_->SetSyncSource(nullptr);
    test::MediaRecipe wanted;
    wanted.kind = test::MediaKind::kAviMpeg4;
    path_ = dir_.path() / "clip.avi";
    EXPECT_TRUE(test::MakeMedia(path_, wanted));
  }
  // The player's AVI graph: grabber and colour converter first, then Render.
  ISampleGrabber* AddGrabber(bool oneShot) {
    EXPECT_EQ(graph_->AddFilterByClass(CLSID_SampleGrabber, "Grabber", &grabber_), S_OK);
    auto* grab = Query<ISampleGrabber>(grabber_);
    MediaType rgb;
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB32;
    grab->SetMediaType(&rgb);
    grab->SetBufferSamples(true);
    grab->SetOneShot(oneShot);
    return grab;
  }
  int32_t Play() {
    int32_t code = 0;
    EXPECT_EQ(graph_->Run(), S_OK);
    // Waits at most 20000 ms and returns the completion event code, which the tests expect to be
    // EC_COMPLETE.
    EXPECT_EQ(graph_->WaitForCompletion(20000, &code), S_OK);
    return code;
  }
  // Mean green of the bottom half of a bottom-up 32-bit picture.
  static int Grey(const uint8_t* pixels) {
    int64_t sum = 0;
    for (int i = 0; i < kW * kH / 2; ++i) {
      sum += pixels[i * 4 + 1];
    }
    return static_cast<int>(sum / (kW * kH / 2));
  }

  test::TempDir dir_;
  std::filesystem::path path_;
  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<BaseFilter> grabber_;
};

// Maps video-range luma to a full-range grey, rounded. For example, luma 100 gives (100 - 16) *
// 255 / 219 = 97.8, plus 0.5, which truncates to 98.
int GreyOfFrame(int n) {
  return static_cast<int>((test::LumaOfFrame(n) - 16) * 255.0 / 219.0 + 0.5);
}

TEST_F(GrabberTest, PlaybackGrabberKeepsTheCurrentBuffer) {
  auto* grab = AddGrabber(false);
  std::shared_ptr<BaseFilter> converter, source;
  ASSERT_EQ(graph_->AddFilterByClass(CLSID_ColorSpaceConverter, "Colour Convertor", &converter),
            S_OK);
  int32_t size = 0;
  // Before any sample has passed, the grabber reports the wrong state.
  EXPECT_EQ(grab->GetCurrentBuffer(&size, nullptr), VFW_E_WRONG_STATE);  // nothing yet
  MediaType mt;
  EXPECT_EQ(grab->GetConnectedMediaType(&mt), VFW_E_NOT_CONNECTED);

  ASSERT_EQ(graph_->AddSourceFilter(path_.string(), "Source File", &source), S_OK);
  // Render builds the chain from the source through the filters already in the graph, so the
  // grabber's output pin ends up connected.
  ASSERT_EQ(graph_->Render(source->GetPin(0)), S_OK);
  ASSERT_NE(graph_->FindFilterByName("AVI Splitter"), nullptr);
  EXPECT_TRUE(grabber_->GetPin(1)->IsConnected());  // on to a renderer
  EXPECT_EQ(Play(), EC_COMPLETE);

  ASSERT_EQ(grab->GetConnectedMediaType(&mt), S_OK);
  EXPECT_EQ(mt.subtype, MEDIASUBTYPE_RGB32);
  VideoInfoHeader vih;
  ASSERT_TRUE(mt.GetFormat(vih));
  EXPECT_EQ(vih.bmiHeader.biWidth, kW);
  EXPECT_EQ(vih.bmiHeader.biHeight, kH);
  ASSERT_EQ(grab->GetCurrentBuffer(&size, nullptr), S_OK);
  // 160 * 120 * 4 = 76800 bytes.
  ASSERT_EQ(size, kW * kH * 4);
  std::vector<uint8_t> pixels(static_cast<size_t>(size));
  int32_t small = size - 1;
  // A buffer one byte short is refused with E_OUTOFMEMORY rather than partly filled.
  EXPECT_EQ(grab->GetCurrentBuffer(&small, pixels.data()), E_OUTOFMEMORY);
  ASSERT_EQ(grab->GetCurrentBuffer(&size, pixels.data()), S_OK);
  // After completion the buffer holds picture 24, the last picture the test expects.
  EXPECT_NEAR(Grey(pixels.data()), GreyOfFrame(24), 2);
  graph_->Stop();
}

TEST_F(GrabberTest, OneShotTakesTheFirstPictureAndEndsTheStream) {
  auto* grab = AddGrabber(true);
  std::shared_ptr<BaseFilter> source, splitter, decoder;
  ASSERT_EQ(graph_->AddSourceFilter(path_.string(), "Source File", &source), S_OK);
  ASSERT_EQ(graph_->AddFilterByClass(CLSID_AviSplitter, "AVI Splitter", &splitter), S_OK);
  ASSERT_EQ(graph_->ConnectDirect(source->GetPin(0), splitter->GetPin(0), nullptr), S_OK);
  // Connect may insert a decoder between the splitter's video pin and the grabber.
  ASSERT_EQ(graph_->Connect(splitter->FindPin("Video"), grabber_->GetPin(0)), S_OK);
  // Nothing after the grabber: it ends the stream itself.
  EXPECT_EQ(Play(), EC_COMPLETE);
  int32_t size = kW * kH * 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(size));
  ASSERT_EQ(grab->GetCurrentBuffer(&size, pixels.data()), S_OK);
  // In one-shot mode the kept picture is the first one, picture 0.
  EXPECT_NEAR(Grey(pixels.data()), GreyOfFrame(0), 2);
  graph_->Stop();
}

// YUY2 picture of one grey.
std::vector<uint8_t> GreyPicture(uint8_t luma) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kW * kH * 2));
  for (size_t i = 0; i < bytes.size(); i += 2) {
    bytes[i] = luma;
    bytes[i + 1] = 128;
  }
  return bytes;
}

TEST(StillCaptureTest, KeepsTheLastPictureAsAPackedBitmap) {
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  auto graph = FilterGraph::Create(registry);
  graph->SetSyncSource(nullptr);
  auto source = std::make_shared<test::PushSource>(
      MakeUncompressedVideoType(MEDIASUBTYPE_YUY2, kW, kH, 400000), kW * kH * 2);
  std::shared_ptr<BaseFilter> still, renderer;
  graph->AddFilter(source, "Preview");
  ASSERT_EQ(graph->AddFilterByClass(CLSID_IVStillCapture, "IVStillCap", &still), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(CLSID_VideoMixingRenderer9, "VMR", &renderer), S_OK);
  ASSERT_EQ(graph->ConnectDirect(source->pin(), still->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph->Connect(still->GetPin(1), renderer->GetPin(0)), S_OK);
  auto* iface = Query<IStillCapture>(still);
  ASSERT_NE(iface, nullptr);
  ASSERT_EQ(iface->Set(kStillDevicePresent, 1), S_OK);
  ASSERT_EQ(iface->Set(1537, 0), S_OK);
  int32_t value = -1;
  ASSERT_EQ(iface->Get(kStillDevicePresent, &value, 4), S_OK);
  EXPECT_EQ(value, 1);
  // A failed Get still writes 0 into the value.
  EXPECT_EQ(iface->Get(kStillSize, &value, 4), E_FAIL);  // no picture yet
  EXPECT_EQ(value, 0);
  // An unknown property id is rejected with E_INVALIDARG.
  EXPECT_EQ(iface->Set(0x777, 1), E_INVALIDARG);

  ASSERT_EQ(graph->Run(), S_OK);
  ASSERT_EQ(source->Push(GreyPicture(100)), S_OK);
  int32_t size = 0;
  ASSERT_EQ(iface->Get(kStillSize, &size, 4), S_OK);
  // 40 header bytes plus 160 * 3 * 120 = 57600 pixel bytes gives 57640. A row of 480 bytes is
  // already a multiple of 4, so no padding is added.
  EXPECT_EQ(size, 40 + kW * 3 * kH);
  std::vector<uint8_t> bitmap(static_cast<size_t>(size));
  // One byte too small gives VFW_E_BUFFER_OVERFLOW.
  EXPECT_EQ(iface->Get(kStillBitmap, bitmap.data(), static_cast<uint32_t>(size - 1)),
            VFW_E_BUFFER_OVERFLOW);
  ASSERT_EQ(iface->Get(kStillBitmap, bitmap.data(), static_cast<uint32_t>(size)), S_OK);
  BitmapInfoHeader header;
  std::memcpy(&header, bitmap.data(), sizeof header);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, kW);
  EXPECT_EQ(header.biHeight, kH);
  EXPECT_EQ(header.biBitCount, 24);
  const int grey100 = static_cast<int>((100 - 16) * 255.0 / 219.0 + 0.5);
  // Byte 40 + 3 * 50 is the first byte of pixel 50; with luma 100 the expected grey is 98.
  EXPECT_NEAR(bitmap[40 + 3 * 50], grey100, 3);

  // Frozen, the still stays; thawed, it follows the stream again.
  ASSERT_EQ(iface->Set(kStillFreeze, 1), S_OK);
  ASSERT_EQ(source->Push(GreyPicture(200)), S_OK);
  ASSERT_EQ(iface->Get(kStillBitmap, bitmap.data(), static_cast<uint32_t>(size)), S_OK);
  // While frozen, the picture of grey 200 does not replace the kept still.
  EXPECT_NEAR(bitmap[40], grey100, 3);
  ASSERT_EQ(iface->Set(kStillFreeze, 0), S_OK);
  ASSERT_EQ(source->Push(GreyPicture(200)), S_OK);
  ASSERT_EQ(iface->Get(kStillBitmap, bitmap.data(), static_cast<uint32_t>(size)), S_OK);
  // Luma 200 gives (184 * 255 / 219) + 0.5 = 214.7, which truncates to 214.
  EXPECT_NEAR(bitmap[40], static_cast<int>((200 - 16) * 255.0 / 219.0 + 0.5), 3);
  // The pictures passed on to the renderer.
  EXPECT_EQ(dynamic_cast<CVideoRenderer*>(renderer.get())->rendered(), 3);
  graph->Stop();
}

}  // namespace
}  // namespace brisk
