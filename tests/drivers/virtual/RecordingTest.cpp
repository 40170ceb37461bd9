// Records 3 s of each built-in record format from the virtual box through a
// file sink and checks the file with libavformat.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <fstream>

#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "graph/FilterGraph.h"
#include "record/RecordFormatDefaults.h"
#include "tests/drivers/virtual/BoxFixture.h"
#include "tests/drivers/virtual/TestSink.h"

namespace brisk::test {
namespace {

// Recording length in reference-time units; Record passes it to SetMediaLimit, so each recording
// ends by itself and the graph reaches completion.
constexpr REFERENCE_TIME kThreeSeconds = 3 * kUnitsPerSecond;

// What ProbeFile learns about a recorded file: the container and stream parameters libavformat
// reports, plus counts gathered from the packet bytes. Fields left at their defaults mean the file
// could not be opened or had no such stream; audioMode stays -1 until an audio packet of at least
// 4 bytes is seen.
struct Probe {
  std::string container;
  int packVersion = 0;  // 1 MPEG-1 pack header, 2 MPEG-2 pack header
  AVCodecID video = AV_CODEC_ID_NONE;
  int width = 0;
  int height = 0;
  AVRational fps{0, 1};
  AVCodecID audio = AV_CODEC_ID_NONE;
  int rate = 0;
  int channels = 0;
  int videoFrames = 0;
  int64_t videoBytes = 0;
  int audioMode = -1;  // mode bits of the first layer II header
  int closedGops = 0;
  int openGops = 0;
  // One letter per picture is appended as packets arrive, so 3 s of PAL with every frame present
  // gives 75 letters.
  std::string order;  // picture types in coding order
};

// Picture types and GOP headers of one video frame's bytes.
void ScanPicture(const uint8_t* data, int size, Probe& p) {
  // i + 5 < size keeps data[i + 5] in range for the picture header read, and the GOP branch checks
  // i + 7 on its own. Every offset is scanned, so several start codes in one packet are all
  // counted.
  for (int i = 0; i + 5 < size; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) {
      continue;
    }
    if (data[i + 3] == 0x00) {  // picture header: 10 bits temporal reference, 3 bits type
      // After 10 bits of temporal reference, bits 5..3 of the second byte past the start code are
      // the 3 type bits. Only 1, 2 and 3 (I, P, B) add a letter; other values are skipped.
      const int type = (data[i + 5] >> 3) & 7;
      if (type >= 1 && type <= 3) {
        // The string literal is indexed by type: type 2 gives 'P'.
        p.order += "?IPB"[type];
      }
    } else if (data[i + 3] == 0xB8 && i + 7 < size) {  // GOP: 25 bits time code, closed
      (data[i + 7] & 0x40) != 0 ? ++p.closedGops : ++p.openGops;
    }
  }
}

// Reads the pack version from the raw bytes, then opens the file with libavformat, takes the first
// video and first audio stream's parameters, and walks every packet. If the file cannot be opened,
// a Probe with only packVersion set comes back, so the expectations fail rather than the test
// crashing.
Probe ProbeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  Probe p;
  if (bytes.size() > 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0xBA) {
    // Top two bits 01 give MPEG-2 and top four bits 0010 give MPEG-1; anything else gives 0, as
    // does a file that does not open with a pack start code. Example: 0x44 & 0xC0 = 0x40 gives 2;
    // 0x21 & 0xF0 = 0x20 gives 1.
    p.packVersion = (bytes[4] & 0xC0) == 0x40 ? 2 : (bytes[4] & 0xF0) == 0x20 ? 1 : 0;
  }
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) {
    return p;
  }
  // The result is ignored; this probe is what fills in parameters such as width and sample rate
  // for some streams.
  avformat_find_stream_info(ctx, nullptr);
  p.container = ctx->iformat->name;
  int videoIndex = -1;
  int audioIndex = -1;
  // The index checks keep only the first stream of each kind, and the packet loop ignores all
  // others.
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVStream* s = ctx->streams[i];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) {
      videoIndex = static_cast<int>(i);
      p.video = s->codecpar->codec_id;
      p.width = s->codecpar->width;
      p.height = s->codecpar->height;
      // A rational such as 30000/1001 for NTSC, which the test compares by cross-multiplying.
      p.fps = s->r_frame_rate;
    } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audioIndex < 0) {
      audioIndex = static_cast<int>(i);
      p.audio = s->codecpar->codec_id;
      p.rate = s->codecpar->sample_rate;
      p.channels = s->codecpar->ch_layout.nb_channels;
    }
  }
  AVPacket* packet = av_packet_alloc();
  // Reads to end of file; each packet is unreferenced before the next read, so one AVPacket serves
  // the whole loop.
  while (av_read_frame(ctx, packet) >= 0) {
    if (packet->stream_index == videoIndex) {
      ++p.videoFrames;
      p.videoBytes += packet->size;
      ScanPicture(packet->data, packet->size, p);
    } else if (packet->stream_index == audioIndex && p.audioMode < 0 && packet->size >= 4) {
      // The mode is read from the top two bits of the first audio packet's fourth byte, taken as
      // an MPEG audio frame header: 0 stereo, 2 dual channel, 3 mono.
      p.audioMode = packet->data[3] >> 6;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&ctx);
  return p;
}

// Adds encoder set-up and a one-shot recording to BoxFixture; connected_ keeps the media type the
// latest Record negotiated.
class RecordingTest : public BoxFixture {
 protected:
  // Sends a record format's encoder parameters in the device layer's order.
  void Apply(const EncoderParams& e, uint32_t tv) {
    // Four zero bytes sent as the instance data of every Set call.
    uint8_t instance[4] = {};
    // Sends one 32-bit value and streams the property id into any failure message, so a failing
    // step names itself.
    auto set32 = [&](uint32_t id, uint32_t v) {
      EXPECT_EQ(Props()->Set(kEncoderPropertySet, id, instance, 4, &v, 4), S_OK) << id;
    };
    set32(0, e.bStreamOutputMode);
    set32(3, e.bVideoResolution);
    // N and M travel together as one 8-byte property, each widened to 32 bits.
    uint32_t gop[2] = {e.wNGOPSize, e.wMGOPSize};
    EXPECT_EQ(Props()->Set(kEncoderPropertySet, 6, instance, 4, gop, 8), S_OK);
    set32(11, e.bAudioSamplingRate);
    set32(12, e.bAudioOutputMode);
    // The audio data rate is sent as a single byte, unlike the 4-byte values around it.
    EXPECT_EQ(Props()->Set(kEncoderPropertySet, 5, instance, 4, &e.bAudioDataRate, 1), S_OK);
    set32(13, e.bCRCState);
    set32(7, static_cast<uint32_t>(e.bClosedGOP));
    // Offsets 0, 4 and 6 of the 10-byte block hold the encoding mode, the 2-byte video bitrate and
    // the variance, copied in host byte order.
    uint8_t block[10];
    uint32_t mode = e.bEncodingMode;
    std::memcpy(block, &mode, 4);
    std::memcpy(block + 4, &e.wVideoBitrate, 2);
    std::memcpy(block + 6, &e.bVariance, 4);
    EXPECT_EQ(Props()->Set(kEncoderPropertySet, 1, instance, 4, block, 10), S_OK);
    uint8_t zeros[8] = {};
    EXPECT_EQ(Props()->Set(kEncoderPropertySet, 62, instance, 4, zeros, 8), S_OK);
    // The TV standard is set last; the cases use 1 for PAL and 0 for NTSC.
    set32(4, tv);
  }

  // Records 3 s of "Mpeg Out" into a file; returns its bytes.
  std::vector<uint8_t> Record(const std::string& path) {
    // A new graph on each call lets one test record several times with the same capture_. The
    // media limit, set before Run, makes the capture end the stream after 3 s.
    auto graph = FilterGraph::Create();
    auto sink = std::make_shared<TestSink>(MEDIATYPE_Stream);
    capture_->SetMediaLimit(kThreeSeconds);
    EXPECT_EQ(graph->AddFilter(capture_, "Capture"), S_OK);
    EXPECT_EQ(graph->AddFilter(sink, "Sink"), S_OK);
    EXPECT_EQ(graph->ConnectDirect(capture_->FindPin("Mpeg Out"), sink->pin(), nullptr), S_OK);
    // Kept for the subtype check made after recording.
    connected_ = sink->connectedType();
    EXPECT_EQ(graph->Run(), S_OK);
    int32_t code = 0;
    // Waits up to 60 s for the end of stream, which TestSink turns into EC_COMPLETE.
    EXPECT_EQ(graph->WaitForCompletion(60000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    graph->Stop();
    // The file on disk and the returned vector hold the same bytes, so ProbeFile can check the raw
    // pack header as well as the parsed file.
    std::vector<uint8_t> bytes = sink->bytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  MediaType connected_;
};

// One recording case: the format to load and how to change it, then what the probed file should
// show.
struct Case {
  const char* format;
  bool station;  // false: the tuner sits between stations (snow)
  uint32_t tv;
  // streamType and audioMode replace the format's stream and audio output modes only when 0 or
  // more; streamType 1 yields a transport stream, expected as "mpegts" with pack 0.
  int streamType;  // -1: the format's own
  int audioMode;   // -1: the format's own
  // Picks the box's OldBitrateInterface setting and whether the video bitrate keeps its stored 2.5
  // kbit/s units.
  bool oldUnits;
  // Expected:
  const char* container;
  int pack;
  AVCodecID video;
  int width;
  int height;
  int fpsNum;
  int fpsDen;
  int rate;
  int channels;
};

// Covers each built-in format in PAL, DVD and VCD in NTSC, a DVD transport stream, SVCD mono in
// new units, Mpeg2 dual channel, and VCD and DVD tuned to snow. The frame rate is given as
// num/den, 30000/1001 for NTSC.
const Case kCases[] = {
    {"Mpeg1", true, 1, -1, -1, true, "mpeg", 1, AV_CODEC_ID_MPEG1VIDEO, 352, 288, 25, 1, 44100, 2},
    {"Mpeg2", true, 1, -1, -1, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 720, 576, 25, 1, 48000, 2},
    {"VCD", true, 1, -1, -1, true, "mpeg", 1, AV_CODEC_ID_MPEG1VIDEO, 352, 288, 25, 1, 44100, 2},
    {"SVCD", true, 1, -1, -1, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 480, 576, 25, 1, 44100, 2},
    {"DVD", true, 1, -1, -1, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 720, 576, 25, 1, 48000, 2},
    {"HIDVD", true, 1, -1, -1, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 720, 576, 25, 1, 48000, 2},
    {"DVD", true, 0, -1, -1, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 720, 480, 30000, 1001, 48000,
     2},
    {"VCD", true, 0, -1, -1, true, "mpeg", 1, AV_CODEC_ID_MPEG1VIDEO, 352, 240, 30000, 1001, 44100,
     2},
    {"DVD", true, 1, 1, -1, true, "mpegts", 0, AV_CODEC_ID_MPEG2VIDEO, 720, 576, 25, 1, 48000, 2},
    {"SVCD", true, 1, -1, 3, false, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 480, 576, 25, 1, 44100, 1},
    {"Mpeg2", true, 1, -1, 2, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 720, 576, 25, 1, 48000, 2},
    {"VCD", false, 1, -1, -1, true, "mpeg", 1, AV_CODEC_ID_MPEG1VIDEO, 352, 288, 25, 1, 44100, 2},
    {"DVD", false, 1, -1, -1, true, "mpeg", 2, AV_CODEC_ID_MPEG2VIDEO, 720, 576, 25, 1, 48000, 2},
};

class RecordFormatTest : public RecordingTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RecordFormatTest, ThreeSecondsPlayAsConfigured) {
  const Case& c = GetParam();
  // Each case starts its own box, and the configuration text selects which bitrate units it reads.
  StartBox(std::string("[Box]\nOldBitrateInterface=") + (c.oldUnits ? "1" : "0") + "\n");
  capture_ = Capture();
  RecordFormat format;
  // Linear search in which a later format of the same name would win; the assert after it fails if
  // none matched.
  for (const RecordFormat& f : BuiltInRecordFormats()) {
    if (f.FormatName == c.format) {
      format = f;
    }
  }
  ASSERT_EQ(format.FormatName, c.format);
  // The copy takes the overrides, while format.params keeps the stored values for the bitrate
  // expectations.
  EncoderParams e = format.params;
  if (c.streamType >= 0) {
    e.bStreamOutputMode = static_cast<uint8_t>(c.streamType);
  }
  if (c.audioMode >= 0) {
    e.bAudioOutputMode = static_cast<uint8_t>(c.audioMode);
  }
  // The stored bitrate counts 2.5 kbit/s; with the newer interface the same
  // rate is stored in 400 bit/s units.
  const int64_t bitsPerSecond = int64_t{format.params.wVideoBitrate} * 2500;
  if (!c.oldUnits) {
    // Truncating division; the result fits in 16 bits up to 65535 × 400 = 26,214,000 bit/s.
    e.wVideoBitrate = static_cast<uint16_t>(bitsPerSecond / 400);
  }
  // The encoder parameters are sent before tuning and before Record builds the graph.
  Apply(e, c.tv);
  // The first default station, or snow between stations.
  ASSERT_EQ(Tune(c.station ? 49750 : 53000, FindTunerModel(4)), S_OK);

  const std::string path = dir_.File("record.mpg");
  const std::vector<uint8_t> bytes = Record(path);
  ASSERT_FALSE(bytes.empty());
  // The subtype follows from the case: transport for streamType 1, MPEG-1 system for pack 1,
  // otherwise MPEG-2 program.
  EXPECT_EQ(connected_.subtype, c.streamType == 1 ? MEDIASUBTYPE_MPEG2_TRANSPORT
                                : c.pack == 1     ? MEDIASUBTYPE_MPEG1System
                                                  : MEDIASUBTYPE_MPEG2_PROGRAM);
  const Probe p = ProbeFile(path, bytes);
  EXPECT_EQ(p.container, c.container);
  EXPECT_EQ(p.packVersion, c.pack);
  EXPECT_EQ(p.video, c.video);
  EXPECT_EQ(p.width, c.width);
  EXPECT_EQ(p.height, c.height);
  // Cross-multiplying compares the rates exactly, with no floating point, and accepts any equal
  // fraction.
  EXPECT_EQ(p.fps.num * c.fpsDen, p.fps.den * c.fpsNum) << p.fps.num << "/" << p.fps.den;
  EXPECT_EQ(p.audio, AV_CODEC_ID_MP2);
  EXPECT_EQ(p.rate, c.rate);
  EXPECT_EQ(p.channels, c.channels);
  // Every picture of the 3 s is there.
  const int frames = static_cast<int>((3LL * c.fpsNum + c.fpsDen - 1) / c.fpsDen);
  EXPECT_EQ(p.videoFrames, frames);
  // Duration of those pictures, e.g. 90 × 1001 / 30000 = 3.003 s, so the rate is measured over the
  // coded pictures' time.
  const double seconds = static_cast<double>(frames) * c.fpsDen / c.fpsNum;
  const double measured = p.videoBytes * 8 / seconds;
  // Encoding mode 0 is checked as constant bitrate; every other mode as variable.
  if (format.params.bEncodingMode == 0) {
    // Constant bitrate holds on any picture, stuffing the easy ones.
    EXPECT_NEAR(measured, static_cast<double>(bitsPerSecond), bitsPerSecond * 0.05);
  } else {
    // bVariance is read as the peak in 400 bit/s units, with 10% headroom: 20000 would allow up to
    // 8.8 Mbit/s.
    EXPECT_LE(measured, format.params.bVariance * 400.0 * 1.1);
    if (!c.station) {
      // Snow is as busy as a picture gets: variable bitrate spends about
      // its average on it.
      EXPECT_GE(measured, static_cast<double>(bitsPerSecond) * 0.8);
    }
  }
  // Dual-channel cases must show mode 2, other two-channel cases stereo (0), and mono cases get no
  // mode check.
  if (c.audioMode == 2) {
    EXPECT_EQ(p.audioMode, 2) << "dual channel";
  } else if (c.channels == 2) {
    EXPECT_EQ(p.audioMode, 0) << "stereo";
  }
}

// Builds the format name plus Pal or Ntsc, then a suffix for each non-default choice. The SVCD
// mono case becomes "SVCDPalMonoNewUnits", and every entry of kCases gets a distinct name.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string name = std::string(c.format) + (c.tv == 1 ? "Pal" : "Ntsc");
  if (!c.station) {
    name += "Snow";
  }
  if (c.streamType == 1) {
    name += "Transport";
  }
  if (c.audioMode == 3) {
    name += "Mono";
  } else if (c.audioMode == 2) {
    name += "Dual";
  }
  if (!c.oldUnits) {
    name += "NewUnits";
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(BuiltInFormats, RecordFormatTest, ::testing::ValuesIn(kCases), CaseName);

// The first picture of a file, decoded: luma rows of width bytes.
std::vector<uint8_t> FirstPicture(const std::string& path, int* width, int* height) {
  // Comes back empty on any failure, with width and height left untouched.
  std::vector<uint8_t> luma;
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) {
    return luma;
  }
  avformat_find_stream_info(ctx, nullptr);
  // A negative index means no video stream, and the decoder steps below are then skipped.
  const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec =
      index >= 0 ? avcodec_find_decoder(ctx->streams[index]->codecpar->codec_id) : nullptr;
  AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  if (decoder != nullptr &&
      avcodec_parameters_to_context(decoder, ctx->streams[index]->codecpar) >= 0 &&
      avcodec_open2(decoder, codec, nullptr) >= 0) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool got = false;
    // Sends video packets until the decoder hands back a frame; a failed receive just means it
    // wants more input, so the loop goes on.
    while (!got && av_read_frame(ctx, packet) >= 0) {
      if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) {
        got = avcodec_receive_frame(decoder, frame) >= 0;
      }
      av_packet_unref(packet);
    }
    // If the file ends first, a null packet drains the decoder, which can release a frame it was
    // still holding.
    if (!got && avcodec_send_packet(decoder, nullptr) >= 0) {
      got = avcodec_receive_frame(decoder, frame) >= 0;
    }
    if (got) {
      *width = frame->width;
      *height = frame->height;
      // Each row is copied without the linesize padding, leaving width × height bytes packed.
      for (int y = 0; y < frame->height; ++y) {
        luma.insert(luma.end(), frame->data[0] + y * frame->linesize[0],
                    frame->data[0] + y * frame->linesize[0] + frame->width);
      }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
  avcodec_free_context(&decoder);
  avformat_close_input(&ctx);
  return luma;
}

TEST_F(RecordingTest, GopStructureFollowsTheProperties) {
  struct Gop {
    uint16_t n;
    uint16_t m;
    bool closed;
  };
  const Gop cases[] = {{15, 3, false}, {12, 2, true}, {1, 1, false}};
  StartBox();
  capture_ = Capture();
  ASSERT_EQ(Tune(49750, FindTunerModel(4)), S_OK);
  for (const Gop& g : cases) {
    // Every case starts again from the stored parameters, so one case's GOP settings do not carry
    // into the next.
    EncoderParams e = BuiltInRecordFormats()[5].params;  // "DVD"
    e.wNGOPSize = g.n;
    e.wMGOPSize = g.m;
    e.bClosedGOP = g.closed ? 1 : 0;
    Apply(e, 1);
    const std::string path = dir_.File("gop.mpg");
    // Each case overwrites the same file.
    const Probe p = ProbeFile(path, Record(path));
    // 3 s at 25 fps is 75 pictures.
    ASSERT_EQ(p.order.size(), 75u);
    // An I picture every N pictures in display order, and runs of at most
    // M - 1 B pictures.
    std::vector<size_t> intra;
    size_t shown = 0;
    char held = 0;
    for (char type : p.order) {
      if (type == 'B') {
        ++shown;
        continue;
      }
      if (held == 'I') {
        intra.push_back(shown);
      }
      shown += held != 0 ? 1 : 0;
      held = type;
    }
    // The last held picture is released only after the loop.
    if (held == 'I') {
      intra.push_back(shown);
    }
    for (size_t i = 0; i < intra.size(); ++i) {
      // The stream's last picture may be coded as an I picture to end it.
      if (intra[i] != 74) {
        EXPECT_EQ(intra[i], i * g.n) << p.order;
      }
    }
    EXPECT_GE(intra.size(), 75u / g.n);
    size_t longest = 0;
    for (size_t i = 0, run = 0; i < p.order.size(); ++i) {
      run = p.order[i] == 'B' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    // The longest run must equal M - 1 exactly: M = 3 needs runs of 2 and none longer.
    EXPECT_EQ(longest, g.m - 1u) << p.order;
    if (g.m > 1) {
      // Open GOPs: only the first, which nothing precedes, is closed.
      EXPECT_EQ(p.closedGops, g.closed ? p.closedGops + p.openGops : 1) << p.order;
    }
  }
}

TEST_F(RecordingTest, ARecordingShowsTheTestCardOfTheTunedStation) {
  StartBox();
  capture_ = Capture();
  ASSERT_EQ(Tune(168250, FindTunerModel(4)), S_OK);  // "Sport"
  // The scene is read before recording, so the expected card is drawn from the same station data.
  const Scene scene = box_->device()->CurrentScene();
  ASSERT_EQ(scene.title, "Sport");
  const std::string path = dir_.File("card.mpg");
  Record(path);
  int width = 0;
  int height = 0;
  const std::vector<uint8_t> decoded = FirstPicture(path, &width, &height);
  ASSERT_EQ(width, 720);
  ASSERT_EQ(height, 576);

  // A 4:2:0 buffer: a 720×576 luma plane, then U and V at 360×288 each, 622080 bytes in all.
  std::vector<uint8_t> planes(720 * 576 * 3 / 2);
  PlanarFrame expected;
  expected.width = 720;
  expected.height = 576;
  expected.plane[0] = planes.data();
  expected.plane[1] = planes.data() + 720 * 576;
  expected.plane[2] = expected.plane[1] + 720 * 576 / 4;
  expected.stride[0] = 720;
  expected.stride[1] = expected.stride[2] = 360;
  // Picture 0 at capture_->wallStart() is taken as what the first recorded picture shows.
  TestCardRenderer(720, 576, 25, 1).Render(scene, 0, capture_->wallStart(), expected);
  double squared = 0;
  // Only luma is compared: decoded holds 720×576 bytes, which line up with the first plane of
  // planes.
  for (size_t i = 0; i < decoded.size(); ++i) {
    const double d = static_cast<double>(decoded[i]) - planes[i];
    squared += d * d;
  }
  // PSNR over luma; the 1e-9 keeps the log finite when the pictures match exactly. 30 dB means a
  // mean squared error below about 65.
  const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / decoded.size() + 1e-9));
  EXPECT_GT(psnr, 30.0);
}

}  // namespace
}  // namespace brisk::test
