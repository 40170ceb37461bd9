/*
 * Tests a live chain: an Encoder fake pushes an MPEG-2 program stream into the time-shift filter,
 * then through an MPEG-2 splitter and a video decoder to a renderer. The renderer's surface is a
 * TimeRecorder that logs each picture's start time. A helper thread loops the stream until the
 * graph stops, and the test then checks that the times never go backwards across the loop, that
 * the source size is 352 x 480, and that the splitter offers no seeking. The Encoder also answers
 * property reads and writes from an in-memory map.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "components/CVideoRenderer.h"
#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/KsProperty.h"
#include "graph/MediaGuids.h"
#include "tests/components/MediaMaker.h"
#include "tests/components/PushSource.h"

namespace brisk {
namespace {

// Keeps the times of the pictures shown.
class TimeRecorder : public IVideoSurface {
 public:
  // Frames may arrive on a streaming thread, so every access to times_ takes the lock.
  void ShowFrame(const VideoFrame& frame) override {
    std::lock_guard lock(lock_);
    times_.push_back(frame.startTime);
  }
  void WindowChanged(uintptr_t, int32_t, int32_t, int32_t, int32_t, bool) override {}
  // Returns a copy taken under the lock, so the test can read it while frames still arrive.
  std::vector<int64_t> times() {
    std::lock_guard lock(lock_);
    return times_;
  }

 private:
  std::mutex lock_;
  std::vector<int64_t> times_;
};

// Class id used to create the filter added as "Tardix".
const Guid kTardix = Guid::FromString("{0410FD12-9320-48B2-9EC5-0FB976127A4B}");

// The capture filter's stand-in: pushes an MPEG stream on "Mpeg Out" and
// answers the encoder properties the time-shift filter reads.
class Encoder : public test::PushSource, public IKsPropertySet {
 public:
  // Pushes buffers of up to 65536 bytes typed as an MPEG-2 program stream, with properties
  // answered from props.
  explicit Encoder(std::map<uint32_t, int32_t> props)
      : PushSource(MakeStreamType(MEDIASUBTYPE_MPEG2_PROGRAM), 65536, 8),
        props_(std::move(props)) {}
  // Exposes IKsPropertySet on itself, and passes every other interface to PushSource.
  void* QueryInterface(const Guid& iid) override {
    if (iid == IKsPropertySet::kIid) {
      return static_cast<IKsPropertySet*>(this);
    }
    return PushSource::QueryInterface(iid);
  }
  // Only 4-byte values in kEncoderPropertySet are accepted. operator[] adds an id that was not yet
  // present.
  HRESULT Set(const Guid& set, uint32_t id, const void*, uint32_t, const void* data,
              uint32_t length) override {
    if (set != kEncoderPropertySet || length != 4) {
      return E_PROP_SET_UNSUPPORTED;
    }
    std::memcpy(&props_[id], data, 4);
    return S_OK;
  }
  // Reading needs a known id and room for 4 bytes, and then reports 4 bytes returned.
  HRESULT Get(const Guid& set, uint32_t id, const void*, uint32_t, void* data, uint32_t length,
              uint32_t* returned) override {
    auto it = props_.find(id);
    if (set != kEncoderPropertySet || it == props_.end() || length < 4) {
      return E_PROP_ID_UNSUPPORTED;
    }
    std::memcpy(data, &it->second, 4);
    *returned = 4;
    return S_OK;
  }
  // Known ids report both get and set support; anything else reports 0 support with an error.
  HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support) override {
    *support = set == kEncoderPropertySet && props_.contains(id)
                   ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET
                   : 0;
    return *support != 0 ? S_OK : E_PROP_ID_UNSUPPORTED;
  }

 private:
  std::map<uint32_t, int32_t> props_;
};

TEST(LiveStreamTest, TimeShiftedStreamDecodesToPictures) {
  ClassRegistry registry;
  registry.SetKnownModules({"Tardix.so"});
  RegisterComponents(registry);
  auto graph = FilterGraph::Create(registry);
  graph->SetSyncSource(nullptr);

  // MPEG-2 program stream, 352 x 480, 44.1 kHz: a header row of the module.
  auto encoder = std::make_shared<Encoder>(
      std::map<uint32_t, int32_t>{{0, 10}, {3, 2}, {4, 0}, {11, 0}, {41, 1}});
  std::shared_ptr<BaseFilter> tardix, splitter, decoder, renderer;
  graph->AddFilter(encoder, "Capture");
  ASSERT_EQ(graph->AddFilterByClass(kTardix, "Tardix", &tardix), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(CLSID_Mpeg2Splitter, "Mpeg2 Splitter", &splitter), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(CLSID_IVVideoDecoder, "IVVideo Decoder", &decoder), S_OK);
  ASSERT_EQ(graph->AddFilterByClass(CLSID_VideoMixingRenderer9, "VMR", &renderer), S_OK);
  ASSERT_EQ(graph->ConnectDirect(encoder->pin(), tardix->FindPin("Mpeg In"), nullptr), S_OK);
  ASSERT_EQ(graph->ConnectDirect(tardix->FindPin("Mpeg Out"), splitter->FindPin("Input"), nullptr),
            S_OK);
  ASSERT_NE(splitter->FindPin("Video"), nullptr);
  ASSERT_NE(splitter->FindPin("Audio"), nullptr);
  ASSERT_EQ(graph->Connect(splitter->FindPin("Video"), decoder->FindPin("Video Input")), S_OK);
  ASSERT_EQ(graph->Connect(decoder->FindPin("Video Output"), renderer->GetPin(0)), S_OK);
  // Live: no seeking.
  uint32_t caps = 1;
  // caps starts at 1, so a 0 afterwards proves the call wrote it.
  ASSERT_EQ(Query<IMediaSeeking>(splitter)->GetCapabilities(&caps), S_OK);
  EXPECT_EQ(caps, 0u);

  test::MediaRecipe wanted;
  wanted.width = 352;
  wanted.height = 480;
  wanted.frames = 100;
  const std::string stream = test::MakeProgramStreamBytes(wanted);
  // More than 300000 bytes makes the pusher send several 64 KiB blocks per pass.
  ASSERT_GT(stream.size(), 300000u);

  auto recorder = std::make_shared<TimeRecorder>();
  ASSERT_EQ(Query<IVideoSurfaceHost>(renderer)->SetSurface(recorder), S_OK);
  ASSERT_EQ(graph->Run(), S_OK);
  // The encoder keeps sending until it is stopped, as the capture filter does.
  std::atomic<bool> stop{false};
  std::thread pusher([&] {
    for (size_t at = 0; !stop;) {
      // The last block of a pass is shorter. For a 300000-byte stream, the block at 262144 is
      // 37856 bytes, and at then wraps to 300000 % 300000 = 0.
      const size_t n = std::min<size_t>(65536, stream.size() - at);
      const std::vector<uint8_t> block(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                       stream.begin() + static_cast<std::ptrdiff_t>(at + n));
      // After the graph stops, Push returns VFW_E_NOT_COMMITTED, which ends the loop even if stop
      // is not yet set.
      if (encoder->Push(block) == VFW_E_NOT_COMMITTED) {
        break;  // the encoder stopped
      }
      at = (at + n) % stream.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  auto* video = dynamic_cast<CVideoRenderer*>(renderer.get());
  ASSERT_NE(video, nullptr);
  // The stream starts over after 100 pictures, its times with it: the
  // splitter carries on from where it was.
  for (int i = 0; i < 1000 && video->rendered() < 130; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(video->rendered(), 130);
  const std::vector<int64_t> times = recorder->times();
  size_t backwards = 0;
  for (size_t i = 1; i < times.size(); ++i) {
    // Counts each time that is not later than the one before it.
    backwards += times[i] <= times[i - 1] ? 1 : 0;
  }
  EXPECT_EQ(backwards, 0u);
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_EQ(graph->get_SourceWidth(&width), S_OK);
  EXPECT_EQ(graph->get_SourceHeight(&height), S_OK);
  EXPECT_EQ(width, 352);
  EXPECT_EQ(height, 480);
  // The graph stops first so a blocked Push can return. The flag and join then end the thread.
  EXPECT_EQ(graph->Stop(), S_OK);
  stop = true;
  pusher.join();
}

}  // namespace
}  // namespace brisk
