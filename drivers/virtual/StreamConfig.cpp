/*
 * Turns the encoder's raw settings into a StreamConfig: container, picture size, frame rate, video
 * and audio rates, and GOP shape. It also maps the container to a libavformat muxer name and a
 * media subtype.
 */
#include "drivers/virtual/StreamConfig.h"

#include <algorithm>

#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// MPEG-1 layer II bitrates by index (kbit/s).
constexpr int kLayer2Kbps[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};

// Stream types 2 and 11 use MPEG-1 video.
bool IsMpeg1(uint32_t streamType) {
  return streamType == 2 || streamType == 11;
}

}  // namespace

void StreamConfig::PictureSize(uint32_t sizeCode, uint32_t streamType, uint32_t tvFormat,
                               int* width, int* height) {
  // tvFormat 1 selects 576 lines; any other value selects 480.
  const int full = tvFormat == 1 ? 576 : 480;
  const int half = full / 2;
  switch (sizeCode) {
    case 1:
      *width = 480;
      *height = full;
      break;
    // 352 wide is half height only under MPEG-1: 352x240 at 480 lines for types 2 and 11, 352x480
    // otherwise.
    case 2:
      *width = 352;
      *height = IsMpeg1(streamType) ? half : full;
      break;
    case 3:
      *width = 320;
      *height = half;
      break;
    case 4:
      *width = 640;
      *height = full;
      break;
    // Unknown size codes give 720 wide at full height.
    default:
      *width = 720;
      *height = full;
      break;
  }
}

StreamConfig StreamConfig::From(const EncoderSettings& s, bool oldBitrateInterface) {
  StreamConfig c;
  switch (s.streamType) {
    case 2:
      c.container = Container::kMpeg1System;
      break;
    case 11:
      c.container = Container::kVcd;
      break;
    case 12:
      c.container = Container::kSvcd;
      break;
    case 1:
      c.container = Container::kTransport;
      break;
    // Any stream type not listed becomes an MPEG-2 program stream.
    default:
      c.container = Container::kMpeg2Program;
      break;
  }
  c.mpeg2Video = !IsMpeg1(s.streamType);
  PictureSize(s.sizeCode, s.streamType, s.tvFormat, &c.width, &c.height);
  if (s.tvFormat == 1) {
    c.fpsNum = 25;
    c.fpsDen = 1;
  } else {
    c.fpsNum = 30000;
    c.fpsDen = 1001;
  }
  c.vbr = s.encodingMode != 0;
  // A setting of 1800 gives 4,500,000 bit/s under the old interface; under the new one, 11250
  // does.
  c.videoBitrate = int64_t{s.videoBitrate} * (oldBitrateInterface ? 2500 : 400);
  // The peak is never below the average.
  c.peakBitrate = std::max<int64_t>(int64_t{s.variance} * 400, c.videoBitrate);
  c.gopN = static_cast<int>(s.gopN);
  // The B-frame spacing can't exceed the GOP length.
  c.gopM = static_cast<int>(std::min(s.gopM, s.gopN));
  c.closedGop = s.closedGop != 0;
  // 0 gives 44100, 2 gives 32000, and every other value gives 48000.
  c.audioRate = s.audioSampling == 0 ? 44100 : s.audioSampling == 2 ? 32000 : 48000;
  // Indices above 14 are clamped to 384 kbit/s; index 0 gives 0.
  c.audioBitrate = kLayer2Kbps[std::min<uint32_t>(s.audioDataRate, 14)] * 1000;
  // Output mode 3 is mono, mode 2 is stereo with dualChannel set, and anything else is plain
  // stereo.
  c.audioChannels = s.audioOutputMode == 3 ? 1 : 2;
  c.dualChannel = s.audioOutputMode == 2;
  if (c.audioChannels == 1) {
    // Layer II carries at most 192 kbit/s in one channel.
    c.audioBitrate = std::min(c.audioBitrate, 192000);
  }
  c.muxRate = int64_t{s.muxRate} * 400;
  return c;
}

const char* StreamConfig::MuxerName() const {
  switch (container) {
    case Container::kMpeg1System:
      return "mpeg";
    case Container::kVcd:
      return "vcd";
    case Container::kSvcd:
      return "svcd";
    case Container::kTransport:
      return "mpegts";
    case Container::kMpeg2Program:
      break;
  }
  // Program stream, and any value outside the enum.
  return "vob";
}

Guid StreamConfig::Subtype() const {
  switch (container) {
    case Container::kMpeg1System:
    case Container::kVcd:
      // VCD is an MPEG-1 system stream too; SVCD shares the program-stream subtype.
      return MEDIASUBTYPE_MPEG1System;
    case Container::kTransport:
      return MEDIASUBTYPE_MPEG2_TRANSPORT;
    default:
      return MEDIASUBTYPE_MPEG2_PROGRAM;
  }
}

}  // namespace brisk
