#pragma once

#include <cstdint>

#include "drivers/virtual/EncoderSettings.h"
#include "graph/Guid.h"
#include "graph/VideoInfo.h"

namespace brisk {

// What the encoder makes of its settings: container, picture, rates.
struct StreamConfig {
  enum class Container { kMpeg1System, kVcd, kMpeg2Program, kSvcd, kTransport };

  Container container = Container::kMpeg2Program;
  bool mpeg2Video = true;
  int width = 720;
  int height = 576;
  int fpsNum = 25;
  int fpsDen = 1;
  bool vbr = true;
  int64_t videoBitrate = 4'500'000;  // bit/s
  int64_t peakBitrate = 6'000'000;   // bit/s, VBR only
  int gopN = 15;
  int gopM = 3;
  bool closedGop = false;
  int audioRate = 48000;
  int audioBitrate = 224000;
  int audioChannels = 2;
  bool dualChannel = false;
  int64_t muxRate = 0;  // bit/s, 0 chosen by the multiplexer

  // oldBitrateInterface: the video bitrate counts 2.5 kbit/s units, else
  // 400 bit/s units.
  static StreamConfig From(const EncoderSettings& settings, bool oldBitrateInterface);

  // The picture size of a size code under a stream type and TV system.
  static void PictureSize(uint32_t sizeCode, uint32_t streamType, uint32_t tvFormat, int* width,
                          int* height);

  // The libavformat muxer that writes the container.
  const char* MuxerName() const;
  // The media subtype "Mpeg Out" carries.
  Guid Subtype() const;
  // Rounded to the nearest unit, as frame times are given (333667 at NTSC).
  REFERENCE_TIME FrameDuration() const { return (kUnitsPerSecond * fpsDen + fpsNum / 2) / fpsNum; }
  // Media time of frame n.
  REFERENCE_TIME FrameTime(int64_t n) const { return n * kUnitsPerSecond * fpsDen / fpsNum; }
};

}  // namespace brisk
