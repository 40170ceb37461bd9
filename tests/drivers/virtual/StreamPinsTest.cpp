// The capture filter's pins in running graphs: the tiled preview frames, the
// PCM sound, pacing on the graph clock, the encoder stop and the box going
// away while it streams.

#include <numeric>

#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "filters/colour/TiledConverter.h"
#include "graph/DeviceInterfaces.h"
#include "graph/FilterGraph.h"
#include "platform/ManualClock.h"
#include "tests/drivers/virtual/BoxFixture.h"
#include "tests/drivers/virtual/TestSink.h"

namespace brisk::test {
namespace {

// A 4:2:0 picture in one buffer.
struct Picture {
  // Y, U and V share one buffer of w × h × 3/2 bytes, each chroma plane at half width and half
  // height.
  Picture(int w, int h) : bytes(static_cast<size_t>(w) * h * 3 / 2) {
    frame.width = w;
    frame.height = h;
    frame.plane[0] = bytes.data();
    frame.plane[1] = frame.plane[0] + static_cast<size_t>(w) * h;
    frame.plane[2] = frame.plane[1] + static_cast<size_t>(w) * h / 4;
    frame.stride[0] = w;
    frame.stride[1] = frame.stride[2] = w / 2;
  }
  uint8_t Y(int x, int y) const { return frame.plane[0][y * frame.stride[0] + x]; }
  // Each 2×2 block of pixels shares one chroma sample, at row y / 2 and column x / 2.
  uint8_t U(int x, int y) const { return frame.plane[1][y / 2 * frame.stride[1] + x / 2]; }
  uint8_t V(int x, int y) const { return frame.plane[2][y / 2 * frame.stride[2] + x / 2]; }
  // Averages only the first width × height bytes, the Y plane.
  double MeanY() const {
    return std::accumulate(bytes.begin(), bytes.begin() + frame.width * frame.height, 0.0) /
           (frame.width * frame.height);
  }
  std::vector<uint8_t> bytes;
  PlanarFrame frame;
};

class StreamPinsTest : public BoxFixture {
 protected:
  // Every test starts with the box running, capture_ created and the tuner on the station named.
  void SetUp() override {
    StartBox();
    capture_ = Capture();
    ASSERT_EQ(Tune(57500, FindTunerModel(4)), S_OK);  // "News 24"
  }
  // Runs before the members and BoxFixture are destroyed, so a graph left running is stopped while
  // capture_ and the box still exist.
  ~StreamPinsTest() override {
    if (graph_) {
      graph_->Stop();
    }
  }
  // Builds a new graph on the given clock, the system clock by default, with a sink that accepts
  // only the given major type, and connects the named pin straight to it. graph_ is stored so the
  // destructor can stop it.
  std::shared_ptr<TestSink> Connect(const char* pin, const Guid& major,
                                    Clock& clock = SystemClock()) {
    graph_ = FilterGraph::Create(registry_, clock);
    auto sink = std::make_shared<TestSink>(major);
    EXPECT_EQ(graph_->AddFilter(capture_, "Capture"), S_OK);
    EXPECT_EQ(graph_->AddFilter(sink, "Sink"), S_OK);
    EXPECT_EQ(graph_->ConnectDirect(capture_->FindPin(pin), sink->pin(), nullptr), S_OK);
    return sink;
  }
  // Runs until the media limit ends the stream and the sink posts EC_COMPLETE, waiting up to 30 s.
  void RunToEnd() {
    ASSERT_EQ(graph_->Run(), S_OK);
    int32_t code = 0;
    ASSERT_EQ(graph_->WaitForCompletion(30000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
  }
  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
};

// streamType, sizeCode and tv are raw values written to properties 0, 3 and 4; width and height
// are the size the preview should then report.
struct PreviewCase {
  uint32_t streamType;
  uint32_t sizeCode;
  uint32_t tv;
  int width;
  int height;
};

class PreviewTest : public StreamPinsTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTest, FramesAreTheCardInTheTiledLayout) {
  const PreviewCase& c = GetParam();
  ASSERT_EQ(SetValue(0, c.streamType), S_OK);
  ASSERT_EQ(SetValue(3, c.sizeCode), S_OK);
  ASSERT_EQ(SetValue(4, c.tv), S_OK);
  auto sink = Connect("Video Preview", MEDIATYPE_Video);
  const MediaType mt = sink->connectedType();
  EXPECT_EQ(mt.subtype, MEDIASUBTYPE_TiledNV);
  VideoInfoHeader vih;
  ASSERT_TRUE(mt.GetFormat(vih));
  ASSERT_EQ(vih.bmiHeader.biWidth, c.width);
  ASSERT_EQ(vih.bmiHeader.biHeight, c.height);
  // Frame time in 100 ns units: 400000 at 25 fps, and 333667 at 30000/1001, from 10^7 × 1001 /
  // 30000 = 333666.7 rounded up.
  const REFERENCE_TIME frameTime = c.tv == 1 ? 400000 : 333667;
  EXPECT_EQ(vih.AvgTimePerFrame, frameTime);

  // A limit of 1.5 frame times lets frames 0 and 1 through and stops frame 2, due at two frame
  // times; for PAL the limit is 600000.
  capture_->SetMediaLimit(2 * frameTime - frameTime / 2);  // two frames
  RunToEnd();
  const auto arrivals = sink->arrivals();
  // Tiled frames are the same size as planar 4:2:0: 720 × 576 × 3/2 = 622080 bytes.
  const int32_t length = c.width * c.height * 3 / 2;
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].length, length);
  EXPECT_NEAR(static_cast<double>(arrivals[1].start), static_cast<double>(frameTime), 1);

  // Picture 0 at the capture's wall start is taken as what the first preview frame shows.
  Picture expected(c.width, c.height);
  TestCardRenderer(c.width, c.height, c.tv == 1 ? 25 : 30000, c.tv == 1 ? 1 : 1001)
      .Render(box_->device()->CurrentScene(), 0, capture_->wallStart(), expected.frame);
  // Holds both frames; only the first length bytes, the first frame, are converted.
  const std::vector<uint8_t> bytes = sink->bytes();
  std::vector<uint8_t> yuy2(static_cast<size_t>(c.width) * c.height * 2);
  ASSERT_TRUE(ConvertTiledToYuy2(bytes.data(), static_cast<size_t>(length), c.width, c.height,
                                 static_cast<size_t>(c.width), false, yuy2.data(),
                                 static_cast<size_t>(c.width) * 2));
  // A half-filled last chroma tile row keeps the left half's colours only.
  const bool packedTail = c.height % 32 == 16 && (c.height / 32) % 2 == 1;
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint8_t* px = &yuy2[(static_cast<size_t>(y) * c.width + x) * 2];
      wrong += px[0] != expected.Y(x, y);
      // (the tail's first row pair still has both halves)
      const bool chromaKept = !packedTail || y < c.height - 14 || x < c.width / 2;
      if (chromaKept) {
        // In YUY2, byte 1 of a pixel is U on even x and V on odd x.
        wrong += px[1] != (x % 2 == 0 ? expected.U(x, y) : expected.V(x, y));
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewTest,
                         ::testing::Values(PreviewCase{10, 0, 1, 720, 576},
                                           PreviewCase{12, 1, 0, 480, 480},
                                           PreviewCase{11, 2, 0, 352, 240}));

TEST_F(StreamPinsTest, AudioPreviewIsTheStationsToneAsPcm) {
  ASSERT_EQ(SetValue(11, 0), S_OK);  // 44.1 kHz
  auto sink = Connect("Audio Preview", MEDIATYPE_Audio);
  WaveFormatEx wfx;
  ASSERT_TRUE(sink->connectedType().GetFormat(wfx));
  EXPECT_EQ(wfx.nSamplesPerSec, 44100u);
  EXPECT_EQ(wfx.nChannels, 2);
  EXPECT_EQ(wfx.wBitsPerSample, 16);
  capture_->SetMediaLimit(kUnitsPerSecond);
  RunToEnd();
  const std::vector<uint8_t> bytes = sink->bytes();
  // One second of 16-bit stereo at 44.1 kHz: 44100 × 2 × 2 = 176400 bytes.
  ASSERT_EQ(bytes.size(), 44100u * 4);
  // 25 buffers per second, each 1764 sample frames or 40 ms.
  EXPECT_EQ(sink->arrivals().size(), 25u);
  std::vector<int16_t> expected(44100 * 2);
  const Scene scene = box_->device()->CurrentScene();
  ASSERT_EQ(scene.sound, Scene::Sound::kTone);
  SoundGenerator::Generate(scene, expected.data(), 44100, 2, 44100, 0, false);
  // An exact byte comparison, so the pin must pass the generator's samples on unchanged.
  EXPECT_EQ(0, std::memcmp(bytes.data(), expected.data(), bytes.size()));
}

TEST_F(StreamPinsTest, PacedOutputWaitsForTheGraphClock) {
  // The graph's time moves only when the test advances it, so each frame's release can be stepped.
  ManualClock clock(5000);
  capture_->SetPaced(true);
  auto sink = Connect("Video Preview", MEDIATYPE_Video, clock);
  ASSERT_EQ(graph_->Run(), S_OK);
  clock.Advance(20);  // the stream starts 20 ms after Run
  // After each 40 ms advance, the test waits for the arrival count to reach 1, then 2, 3 and 4.
  for (size_t frames = 1; frames <= 4; ++frames) {
    EXPECT_TRUE(sink->WaitFor([&](auto&, auto& arrivals) { return arrivals.size() >= frames; }));
    clock.Advance(40);
  }
  graph_->Stop();
  const auto arrivals = sink->arrivals();
  ASSERT_GE(arrivals.size(), 4u);
  for (const auto& a : arrivals) {
    // start is the sample's time and streamTime the sink's stream time on arrival; pacing means no
    // sample arrives before its start.
    EXPECT_LE(a.start, a.streamTime) << "a frame came before its time";
  }
}

// The last four bytes must be the MPEG program end code 00 00 01 B9.
bool EndsWithEndCode(const std::vector<uint8_t>& b) {
  return b.size() >= 4 && b[b.size() - 4] == 0 && b[b.size() - 3] == 0 && b[b.size() - 2] == 1 &&
         b[b.size() - 1] == 0xB9;
}

TEST_F(StreamPinsTest, EncoderStopClosesTheStreamAndTheNextRunStartsANewOne) {
  auto sink = Connect("Mpeg Out", MEDIATYPE_Stream);
  ASSERT_EQ(graph_->Run(), S_OK);
  // Waits for more than 100000 bytes, so a stream is well under way before it is stopped.
  ASSERT_TRUE(sink->WaitFor([](auto& bytes, auto&) { return bytes.size() > 100000; }));
  uint8_t instance[4] = {};
  uint32_t zero = 0;
  // Writing 0 to property 41 is what this test expects to close the stream.
  ASSERT_EQ(Props()->Set(kEncoderPropertySet, 41, instance, 4, &zero, 4), S_OK);
  ASSERT_TRUE(sink->WaitFor([](auto& bytes, auto&) { return EndsWithEndCode(bytes); }));
  ASSERT_EQ(graph_->Pause(), S_OK);
  // Marks where the closed stream ends; everything after it comes from the next Run.
  const size_t closed = sink->bytes().size();
  ASSERT_EQ(graph_->Run(), S_OK);
  // Waits for more than 4 bytes past the mark, so the new stream's first four bytes are there to
  // compare.
  ASSERT_TRUE(sink->WaitFor([&](auto& bytes, auto&) { return bytes.size() > closed + 4; }));
  graph_->Stop();
  const std::vector<uint8_t> bytes = sink->bytes();
  ASSERT_TRUE(EndsWithEndCode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + closed)));
  // The new stream starts with a pack header.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + closed, bytes.begin() + closed + 4),
            (std::vector<uint8_t>{0, 0, 1, 0xBA}));
}

TEST_F(StreamPinsTest, TheTimeShiftFilterStopsTheEncoderAndItsDumpGetsTheStreamsEnd) {
  registry_.SetKnownModules({"Tardix.so"});
  graph_ = FilterGraph::Create(registry_);
  std::shared_ptr<BaseFilter> tardix;
  ASSERT_EQ(graph_->AddFilterByClass(Guid::FromString("{0410FD12-9320-48B2-9EC5-0FB976127A4B}"),
                                     "Tardix", &tardix),
            S_OK);
  auto sink = std::make_shared<TestSink>(MEDIATYPE_Stream);
  ASSERT_EQ(graph_->AddFilter(capture_, "Capture"), S_OK);
  ASSERT_EQ(graph_->AddFilter(sink, "Dump"), S_OK);
  // Connect rather than ConnectDirect lets the graph negotiate: the MPEG output goes into the
  // time-shift filter, and its Dump pin feeds the sink.
  ASSERT_EQ(graph_->Connect(capture_->FindPin("Mpeg Out"), tardix->FindPin("Mpeg In")), S_OK);
  ASSERT_EQ(graph_->Connect(tardix->FindPin("Dump"), sink->pin()), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_TRUE(sink->WaitFor([](auto& bytes, auto&) { return bytes.size() > 100000; }));
  // Leaving the running state, the time-shift filter tells the encoder to stop.
  ASSERT_EQ(graph_->Pause(), S_OK);
  // Exactly one stop request must reach the device by the time Pause returns.
  EXPECT_EQ(box_->device()->stopRequests(), 1u);
  EXPECT_TRUE(sink->WaitFor([](auto& bytes, auto&) { return EndsWithEndCode(bytes); }));
  graph_->Stop();
  const std::vector<uint8_t> bytes = sink->bytes();
  // The dump starts with a pack header.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<uint8_t>{0, 0, 1, 0xBA}));
}

TEST_F(StreamPinsTest, UnpluggingWhileStreamingTellsTheGraph) {
  auto sink = Connect("Mpeg Out", MEDIATYPE_Stream);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_TRUE(sink->WaitFor([](auto& bytes, auto&) { return !bytes.empty(); }));
  // After unplugging, a poll lets the box notice. Events are then read until EC_DEVICE_LOST and
  // others are skipped, while a 20 s wait with no event fails the assert.
  ASSERT_TRUE(box_->SetPlugged(false));
  ASSERT_TRUE(box_->Poll());
  int32_t code = 0;
  intptr_t p1 = 0;
  intptr_t p2 = 0;
  do {
    ASSERT_EQ(graph_->GetEvent(&code, &p1, &p2, 20000), S_OK);
  } while (code != EC_DEVICE_LOST);
}

TEST_F(StreamPinsTest, PictureControlsChangeThePicture) {
  // Every check redraws the card with the same scene, picture 0 and time 0, so only the controls
  // change between pictures.
  auto* amp = Query<IAMVideoProcAmp>(capture_);
  auto render = [&] {
    auto picture = std::make_unique<Picture>(352, 288);
    TestCardRenderer(352, 288, 25, 1).Render(box_->device()->CurrentScene(), 0, 0, picture->frame);
    return picture;
  };
  const auto plain = render();
  ASSERT_EQ(amp->Set(VideoProcAmp_Brightness, 200, VideoProcAmp_Flags_Manual), S_OK);
  EXPECT_GT(render()->MeanY(), plain->MeanY() + 40);
  // Each control is returned (brightness 114, contrast 62, saturation 66, hue 0) before the next
  // is tried, so each check sees one change.
  ASSERT_EQ(amp->Set(VideoProcAmp_Brightness, 114, VideoProcAmp_Flags_Manual), S_OK);
  ASSERT_EQ(amp->Set(VideoProcAmp_Contrast, 0, VideoProcAmp_Flags_Manual), S_OK);
  const auto flat = render();
  EXPECT_EQ(flat->Y(10, 10), flat->Y(300, 100)) << "no contrast, no picture";
  ASSERT_EQ(amp->Set(VideoProcAmp_Contrast, 62, VideoProcAmp_Flags_Manual), S_OK);
  ASSERT_EQ(amp->Set(VideoProcAmp_Saturation, 0, VideoProcAmp_Flags_Manual), S_OK);
  const auto grey = render();
  // With no saturation, both chroma values sit at the neutral 128.
  EXPECT_EQ(grey->U(100, 50), 128);
  EXPECT_EQ(grey->V(100, 50), 128);
  ASSERT_EQ(amp->Set(VideoProcAmp_Saturation, 66, VideoProcAmp_Flags_Manual), S_OK);
  ASSERT_EQ(amp->Set(VideoProcAmp_Hue, -128, VideoProcAmp_Flags_Manual), S_OK);  // half a turn
  const auto turned = render();
  // A half turn mirrors chroma about 128: a U of 90 becomes 256 - 90 = 166.
  EXPECT_NEAR(turned->U(100, 50), 256 - plain->U(100, 50), 1);
  EXPECT_NEAR(turned->V(100, 50), 256 - plain->V(100, 50), 1);
  ASSERT_EQ(amp->Set(VideoProcAmp_Hue, 0, VideoProcAmp_Flags_Manual), S_OK);
  ASSERT_EQ(amp->Set(VideoProcAmp_Sharpness, 15, VideoProcAmp_Flags_Manual), S_OK);
  EXPECT_NE(render()->bytes, plain->bytes);
  ASSERT_EQ(amp->Set(VideoProcAmp_Sharpness, 8, VideoProcAmp_Flags_Manual), S_OK);
  // Equal bytes here also show that every earlier control was put back.
  EXPECT_EQ(render()->bytes, plain->bytes) << "the defaults leave the picture alone";
}

}  // namespace
}  // namespace brisk::test
