#pragma once

#include <array>
#include <cstdint>

namespace brisk {

// The values of the encoder property set as the box holds them. At power-on
// the encoder is set up for DVD-like MPEG-2 at 576 lines.
struct EncoderSettings {
  uint32_t streamType = 10;  // 0 and 10 MPEG-2 PS, 12 SVCD PS, 1 TS, 2 MPEG-1, 11 VCD
  uint32_t sizeCode = 0;     // 0 720, 1 480, 2 352, 3 320, 4 640 wide
  uint32_t tvFormat = 1;     // 1 576 lines at 25 fps, 0 480 lines at 29.97 fps
  // Bitrate block (property 1).
  uint32_t encodingMode = 1;     // 0 CBR, 1 VBR
  uint16_t videoBitrate = 1800;  // unit by the bitrate interface: 2.5 kbit/s or 400 bit/s
  uint32_t variance = 15000;     // VBR peak, 400 bit/s
  uint32_t muxRate = 0;          // 400 bit/s, 0 chosen by the multiplexer
  uint32_t vbrPadding = 0;
  uint32_t gopN = 15;
  uint32_t gopM = 3;
  uint32_t closedGop = 0;
  uint32_t audioSampling = 1;    // 0 44.1 kHz, 1 48 kHz, 2 32 kHz
  uint8_t audioDataRate = 11;    // MPEG-1 layer II bitrate index: 10 192 ... 14 384 kbit/s
  uint32_t audioOutputMode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  uint32_t audioCrc = 1;
  std::array<uint8_t, 108> prefilter = {};
  std::array<uint8_t, 8> property62 = {};

  EncoderSettings();
};

}  // namespace brisk
