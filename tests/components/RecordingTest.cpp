/*
 * Records synthetic YUY2 pictures, and optionally silent PCM sound, through a capture graph into
 * an AVI file, and checks the file by reading it back with libavformat. Each test builds the graph
 * with Build, runs it and feeds frames with Push. It then either ends the streams and waits, or
 * simply stops the graph, and calls ReadBack only after the graph has stopped. The fixture owns a
 * temporary folder, a component registry, a compressor device list and the graph, and stops the
 * graph when destroyed. The last test points the writer at /dev/full to see a failing start
 * reported as an error event.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "components/CVideoRenderer.h"
#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"
#include "tests/components/PushSource.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

constexpr int kW = 160;
constexpr int kH = 120;
// One picture time in reference units, 1/25 of kUnitsPerSecond; Push uses it for each frame's
// start and stop.
constexpr REFERENCE_TIME kFrame = kUnitsPerSecond / 25;
// 1764 is 44100/25, so each block of 1764 four-byte frames (two 16-bit channels) lasts exactly one
// picture time.
constexpr int kAudioBlock = 1764 * 4;  // 40 ms of 44.1 kHz stereo

// What ReadBack found; ok is true only if the file opened, its stream info was found and the
// demuxer is named avi.
struct FileSummary {
  bool ok = false;
  AVCodecID video = AV_CODEC_ID_NONE;
  int width = 0;
  int height = 0;
  int pictures = 0;
  AVCodecID audio = AV_CODEC_ID_NONE;
  int64_t soundBytes = 0;
};

// What libavformat reads back from a file.
FileSummary ReadBack(const std::filesystem::path& path) {
  FileSummary s;
  AVFormatContext* format = nullptr;
  // On an open failure the summary keeps its defaults, so ok stays false.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    return s;
  }
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    s.ok = std::string(format->iformat->name) == "avi";
    AVPacket* packet = av_packet_alloc();
    // Every packet is read, not just headers: pictures counts video packets and soundBytes sums
    // audio payload, while codec, width and height are overwritten per packet and end as the last
    // seen.
    while (av_read_frame(format, packet) >= 0) {
      const AVCodecParameters* par = format->streams[packet->stream_index]->codecpar;
      if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        s.video = par->codec_id;
        s.width = par->width;
        s.height = par->height;
        ++s.pictures;
      } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        s.audio = par->codec_id;
        s.soundBytes += packet->size;
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return s;
}

// A YUY2 picture, two bytes per pixel: even bytes are luma rising every four columns and by 5 per
// frame, odd bytes the mid chroma value 128. For frame 2, column 8, luma is 40 + 10 + 2 = 52.
std::vector<uint8_t> Picture(int n) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kW * kH * 2));
  for (size_t i = 0; i < bytes.size(); i += 2) {
    bytes[i] = static_cast<uint8_t>(40 + n * 5 + (i / 2 % kW) / 4);
    bytes[i + 1] = 128;
  }
  return bytes;
}

// The MPEG-4 record graph: preview pictures and sound through the smart
// tees, the capture branch through the compressor into the AVI file.
class RecordingTest : public ::testing::Test {
 protected:
  // Compressors are found through devices_, not the registry, so Compressor can only find them
  // after RegisterCompressorDevices; the output path is fixed unless a test changes path_ before
  // Build.
  RecordingTest() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
    RegisterCompressorDevices(devices_);
    graph_ = FilterGraph::Create(registry_);
    graph_->SetSyncSource(nullptr);
    path_ = dir_.path() / "Mpeg4_1218_030307.avi";
  }
  // Stopping here also ends graphs left running when an ASSERT returned early.
  ~RecordingTest() override { graph_->Stop(); }

  // Returns the first compressor whose FriendlyName equals name and that binds successfully, or
  // nullptr; a matching device that fails to bind is skipped.
  std::shared_ptr<BaseFilter> Compressor(const std::string& name) {
    std::vector<DeviceMoniker> found;
    devices_.Enumerate(CLSID_VideoCompressorCategory, &found);
    for (const DeviceMoniker& m : found) {
      std::string friendly;
      std::shared_ptr<BaseFilter> filter;
      if (m.Read("FriendlyName", &friendly) && friendly == name &&
          Succeeded(m.BindToObject(&filter))) {
        return filter;
      }
    }
    return nullptr;
  }
  // EXPECT rather than ASSERT, so the helper can return a value; a failure is reported with the
  // filter's name.
  std::shared_ptr<BaseFilter> Add(const Guid& clsid, const char* name) {
    std::shared_ptr<BaseFilter> f;
    EXPECT_EQ(graph_->AddFilterByClass(clsid, name, &f), S_OK) << name;
    return f;
  }
  // A named pin is looked up with FindPin; with no name, or no pin of that name, the first
  // unconnected pin of the needed direction is taken, and if none exists Connect gets nullptr.
  HRESULT Join(BaseFilter* from, const char* out, BaseFilter* to, const char* in) {
    Pin* o = out != nullptr ? from->FindPin(out) : nullptr;
    Pin* i = nullptr;
    for (int n = 0; o == nullptr && n < from->GetPinCount(); ++n) {
      Pin* p = from->GetPin(n);
      if (p->direction() == PinDirection::kOutput && !p->IsConnected()) {
        o = p;
      }
    }
    i = in != nullptr ? to->FindPin(in) : nullptr;
    for (int n = 0; i == nullptr && n < to->GetPinCount(); ++n) {
      Pin* p = to->GetPin(n);
      if (p->direction() == PinDirection::kInput && !p->IsConnected()) {
        i = p;
      }
    }
    return graph_->Connect(o, i);
  }
  void Build(const std::string& compressor, bool sound) {
    video_ = std::make_shared<test::PushSource>(
        MakeUncompressedVideoType(MEDIASUBTYPE_YUY2, kW, kH, kFrame), kW * kH * 2);
    graph_->AddFilter(video_, "Video Preview");
    auto teeV = Add(CLSID_SmartTee, "SmartTee V");
    auto codec = Compressor(compressor);
    ASSERT_NE(codec, nullptr);
    ASSERT_EQ(graph_->AddFilter(codec, "MPEG-4"), S_OK);
    auto mux = Add(CLSID_AviMux, "AVI Mux");
    auto writer = Add(CLSID_FileWriter, "Writer");
    preview_ = Add(CLSID_VideoMixingRenderer9, "VMR");
    // The writer takes path_ here, before anything runs, so a test that sets path_ before Build,
    // like the /dev/full one, changes where the file goes.
    ASSERT_EQ(Query<IFileSinkFilter>(writer)->SetFileName(path_.string(), nullptr), S_OK);
    ASSERT_EQ(graph_->ConnectDirect(video_->pin(), teeV->GetPin(0), nullptr), S_OK);
    ASSERT_EQ(Join(teeV.get(), "Preview", preview_.get(), nullptr), S_OK);
    ASSERT_EQ(Join(teeV.get(), "Capture", codec.get(), nullptr), S_OK);
    ASSERT_EQ(Join(codec.get(), nullptr, mux.get(), nullptr), S_OK);
    ASSERT_EQ(Join(mux.get(), "AVI Out", writer.get(), nullptr), S_OK);
    if (sound) {
      audio_ = std::make_shared<test::PushSource>(MakePcmType(44100, 2, 16), kAudioBlock);
      graph_->AddFilter(audio_, "Audio Preview");
      auto teeA = Add(CLSID_SmartTee, "SmartTee A");
      auto speaker = Add(CLSID_DSoundRender, "DirectX Sound");
      ASSERT_EQ(graph_->ConnectDirect(audio_->pin(), teeA->GetPin(0), nullptr), S_OK);
      ASSERT_EQ(Join(teeA.get(), "Preview", speaker.get(), nullptr), S_OK);
      ASSERT_EQ(Join(teeA.get(), "Capture", mux.get(), nullptr), S_OK);
      // With video and audio both joined, the mux must still offer one more free input under that
      // name.
      EXPECT_NE(mux->FindPin("Input 03"), nullptr);  // a free input waits
    }
  }
  // Frame n spans n*kFrame to (n+1)*kFrame, so frame 3 runs 0.12 to 0.16 s. With sound on, one
  // silent block with the same times follows each picture, keeping the two streams in step.
  void Push(int pictures) {
    for (int n = 0; n < pictures; ++n) {
      REFERENCE_TIME start = n * kFrame;
      REFERENCE_TIME stop = start + kFrame;
      ASSERT_EQ(video_->Push(Picture(n), &start, &stop), S_OK);
      if (audio_) {
        ASSERT_EQ(audio_->Push(std::vector<uint8_t>(kAudioBlock, 0), &start, &stop), S_OK);
      }
    }
  }

  test::TempDir dir_;
  std::filesystem::path path_;
  ClassRegistry registry_;
  DeviceEnumerator devices_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<test::PushSource> video_;
  std::shared_ptr<test::PushSource> audio_;
  std::shared_ptr<BaseFilter> preview_;
};

// Both streams are ended and EC_COMPLETE awaited before Stop; 25 pictures must come back, and 25 ×
// 7056 = 176400 sound bytes, one second of audio.
TEST_F(RecordingTest, Mpeg4RecordingWritesAnAviWithPicturesAndSound) {
  Build(kXvidFriendlyName, true);
  ASSERT_EQ(graph_->Run(), S_OK);
  Push(25);
  video_->EndOfStream();
  audio_->EndOfStream();
  int32_t code = 0;
  ASSERT_EQ(graph_->WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  ASSERT_EQ(graph_->Stop(), S_OK);
  // The preview branch must have shown at least one picture, so the tee fed both branches.
  EXPECT_GE(dynamic_cast<CVideoRenderer*>(preview_.get())->rendered(), 1);

  FileSummary file = ReadBack(path_);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.video, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(file.width, kW);
  EXPECT_EQ(file.height, kH);
  EXPECT_EQ(file.pictures, 25);
  EXPECT_EQ(file.audio, AV_CODEC_ID_PCM_S16LE);
  EXPECT_EQ(file.soundBytes, 25 * kAudioBlock);
}

// No EndOfStream here: Stop alone must leave a readable file with all ten pictures and all ten
// sound blocks.
TEST_F(RecordingTest, StoppingTheGraphFinishesTheFile) {
  Build(kXvidFriendlyName, true);
  ASSERT_EQ(graph_->Run(), S_OK);
  Push(10);
  ASSERT_EQ(graph_->Stop(), S_OK);
  FileSummary file = ReadBack(path_);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.video, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(file.pictures, 10);
  EXPECT_EQ(file.soundBytes, 10 * kAudioBlock);
}

// Without sound, only the codec id and picture count are checked for the other compressor.
TEST_F(RecordingTest, MsMpeg4CompressorWritesItsOwnFormat) {
  Build(kMpeg4V3FriendlyName, false);
  ASSERT_EQ(graph_->Run(), S_OK);
  Push(5);
  ASSERT_EQ(graph_->Stop(), S_OK);
  FileSummary file = ReadBack(path_);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.video, AV_CODEC_ID_MSMPEG4V3);
  EXPECT_EQ(file.pictures, 5);
}

// Run itself fails, and EC_ERRORABORT must be the next event, read within one second.
TEST_F(RecordingTest, RecordingToAFullDiskIsReported) {
  path_ = "/dev/full";
  Build(kXvidFriendlyName, false);
  EXPECT_TRUE(Failed(graph_->Run()));  // the header cannot be written
  int32_t code = 0;
  intptr_t p1 = 0;
  intptr_t p2 = 0;
  ASSERT_EQ(graph_->GetEvent(&code, &p1, &p2, 1000), S_OK);
  EXPECT_EQ(code, EC_ERRORABORT);
}

}  // namespace
}  // namespace brisk
