/*
 * Checks video renderers against a push source of 64x48 YUY2 pictures. It tests which renderers
 * accept YUY2 directly, and how window placement and picture queries made on the graph reach a
 * video mixing renderer and its surface. The fixture adds the source in its constructor, each test
 * adds renderers by class, and the destructor stops the graph. Surface records what the renderer
 * passes it under a mutex, so the test thread can read the fields after frames arrive.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "components/CVideoRenderer.h"
#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"
#include "tests/components/PushSource.h"

namespace brisk {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// The front end's stand-in.
class Surface : public IVideoSurface {
 public:
  // Counts shown frames and keeps the size and the byte at index 1 of the latest frame's pixels.
  void ShowFrame(const VideoFrame& frame) override {
    std::lock_guard lock(lock_);
    ++frames;
    width = frame.width;
    height = frame.height;
    firstPixel = frame.pixels[1];
  }
  // Keeps only the latest placement the renderer reports, overwriting earlier calls.
  void WindowChanged(uintptr_t o, int32_t l, int32_t t, int32_t w, int32_t h, bool v) override {
    std::lock_guard lock(lock_);
    owner = o;
    left = l;
    top = t;
    windowWidth = w;
    windowHeight = h;
    visible = v;
  }
  std::mutex lock_;
  int frames = 0;
  int width = 0;
  int height = 0;
  int firstPixel = 0;
  uintptr_t owner = 0;
  int32_t left = 0, top = 0, windowWidth = 0, windowHeight = 0;
  bool visible = false;
};

class RendererChainTest : public ::testing::Test {
 protected:
  RendererChainTest() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
    graph_ = FilterGraph::Create(registry_);
    graph_->SetSyncSource(nullptr);
    source_ = std::make_shared<test::PushSource>(
        MakeUncompressedVideoType(MEDIASUBTYPE_YUY2, kW, kH, 400000), kW * kH * 2);
    graph_->AddFilter(source_, "Still Capture");
  }
  ~RendererChainTest() override { graph_->Stop(); }
  std::shared_ptr<BaseFilter> Add(const Guid& clsid, const char* name) {
    std::shared_ptr<BaseFilter> f;
    EXPECT_EQ(graph_->AddFilterByClass(clsid, name, &f), S_OK);
    return f;
  }

  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<test::PushSource> source_;
};

// Tries three renderers in turn on one source pin, removing each refused or finished filter before
// the next.
TEST_F(RendererChainTest, ChainFallsThroughFromOverlayToVmrAndToTheDecompressor) {
  // Step 1: the overlay mixer refuses.
  auto overlay = Add(CLSID_OverlayMixer, "Overlay");
  EXPECT_TRUE(Failed(graph_->ConnectDirect(source_->pin(), overlay->GetPin(0), nullptr)));
  // Connect may put filters in between, yet it must fail as well.
  EXPECT_TRUE(Failed(graph_->Connect(source_->pin(), overlay->GetPin(0))));
  graph_->RemoveFilter(overlay.get());
  // The plain video renderer takes RGB only...
  auto plain = Add(CLSID_VideoRenderer, "Video Render");
  EXPECT_TRUE(Failed(graph_->ConnectDirect(source_->pin(), plain->GetPin(0), nullptr)));
  // ...so step 3 puts the AVI decompressor before it.
  auto decompressor = Add(CLSID_AviDecompressor, "AVI Dec");
  ASSERT_EQ(graph_->ConnectDirect(source_->pin(), decompressor->GetPin(0), nullptr), S_OK);
  // The decompressor's output is pin 1; the type it settles on with the plain renderer must be
  // RGB32.
  ASSERT_EQ(graph_->ConnectDirect(decompressor->GetPin(1), plain->GetPin(0), nullptr), S_OK);
  MediaType mt;
  ASSERT_EQ(plain->GetPin(0)->ConnectionMediaType(&mt), S_OK);
  EXPECT_EQ(mt.subtype, MEDIASUBTYPE_RGB32);
  // Step 2 instead: the mixing renderer takes YUY2 as it is.
  graph_->RemoveFilter(decompressor.get());
  graph_->RemoveFilter(plain.get());
  auto vmr = Add(CLSID_VideoMixingRenderer9, "VMR");
  ASSERT_EQ(graph_->ConnectDirect(source_->pin(), vmr->GetPin(0), nullptr), S_OK);
}

// Placement calls go to the graph, which must pass them to the renderer and through it to the
// surface; size queries then report the source's 64 × 48 and the destination width set by
// SetWindowPosition.
TEST_F(RendererChainTest, VideoWindowAndBasicVideoOverTheSurface) {
  auto vmr = Add(CLSID_VideoMixingRenderer, "Video Mixing Renderer");
  ASSERT_EQ(graph_->ConnectDirect(source_->pin(), vmr->GetPin(0), nullptr), S_OK);
  auto surface = std::make_shared<Surface>();
  ASSERT_EQ(Query<IVideoSurfaceHost>(vmr)->SetSurface(surface), S_OK);

  // The capture layer's placement calls, through the graph.
  ASSERT_EQ(graph_->put_Owner(0x1234), S_OK);
  // These values are markers only; each must come back unchanged from the graph and, where
  // recorded, from the surface.
  ASSERT_EQ(graph_->put_WindowStyle(0x42000000), S_OK);
  ASSERT_EQ(graph_->put_MessageDrain(0x99), S_OK);
  ASSERT_EQ(graph_->SetWindowPosition(10, 20, 320, 240), S_OK);
  ASSERT_EQ(graph_->put_Visible(false), S_OK);
  WindowHandle owner = 0;
  uint32_t style = 0;
  bool visible = true;
  int32_t l = 0, t = 0, w = 0, h = 0;
  EXPECT_EQ(graph_->get_Owner(&owner), S_OK);
  EXPECT_EQ(owner, 0x1234u);
  EXPECT_EQ(graph_->get_WindowStyle(&style), S_OK);
  EXPECT_EQ(style, 0x42000000u);
  EXPECT_EQ(graph_->get_Visible(&visible), S_OK);
  EXPECT_FALSE(visible);
  EXPECT_EQ(graph_->GetWindowPosition(&l, &t, &w, &h), S_OK);
  EXPECT_EQ(std::make_tuple(l, t, w, h), std::make_tuple(10, 20, 320, 240));
  EXPECT_EQ(dynamic_cast<CVideoRenderer*>(vmr.get())->messageDrain(), 0x99u);
  {
    std::lock_guard lock(surface->lock_);
    EXPECT_EQ(surface->owner, 0x1234u);
    EXPECT_EQ(surface->windowWidth, 320);
    EXPECT_FALSE(surface->visible);
  }
  int32_t value = 0;
  EXPECT_EQ(graph_->get_SourceWidth(&value), S_OK);
  EXPECT_EQ(value, kW);
  EXPECT_EQ(graph_->get_SourceHeight(&value), S_OK);
  EXPECT_EQ(value, kH);
  EXPECT_EQ(graph_->get_DestinationWidth(&value), S_OK);
  EXPECT_EQ(value, 320);

  // No picture yet: no current image.
  int32_t size = 0;
  // Before any frame is shown, GetCurrentImage fails even for the size query with a null buffer.
  EXPECT_TRUE(Failed(graph_->GetCurrentImage(&size, nullptr)));
  ASSERT_EQ(graph_->Run(), S_OK);
  std::vector<uint8_t> picture(static_cast<size_t>(kW * kH * 2));
  for (size_t i = 0; i < picture.size(); i += 2) {
    picture[i] = 235;  // white
    picture[i + 1] = 128;
  }
  ASSERT_EQ(source_->Push(picture), S_OK);
  {
    std::lock_guard lock(surface->lock_);
    EXPECT_EQ(surface->frames, 1);
    EXPECT_EQ(surface->width, kW);
    EXPECT_EQ(surface->height, kH);
    EXPECT_GE(surface->firstPixel, 250);
  }
  // The image is a 40-byte bitmap header followed by 32-bit pixels: 40 + 64 × 48 × 4 = 12328
  // bytes.
  ASSERT_EQ(graph_->GetCurrentImage(&size, nullptr), S_OK);
  EXPECT_EQ(size, 40 + kW * kH * 4);
  EXPECT_GE(size, kW * kH * 2);  // what the snapshot code asks of it
  std::vector<uint8_t> image(static_cast<size_t>(size));
  int32_t small = size - 1;
  // A buffer one byte short is refused with E_OUTOFMEMORY rather than filled in part.
  EXPECT_EQ(graph_->GetCurrentImage(&small, image.data()), E_OUTOFMEMORY);
  ASSERT_EQ(graph_->GetCurrentImage(&size, image.data()), S_OK);
  BitmapInfoHeader header;
  std::memcpy(&header, image.data(), sizeof header);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biWidth, kW);
  EXPECT_EQ(header.biHeight, kH);
  // Byte 40 is the first pixel byte after the header; every pixel was white, so any of them must
  // be bright.
  EXPECT_GE(image[40], 250);
}

}  // namespace
}  // namespace brisk
