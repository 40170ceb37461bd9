#pragma once

#include <cstdint>

namespace brisk {

// The encoder settings of one record format, in the order and widths the
// encoder's parameter set expects them. The device layer copies these fields
// into the encoder's properties when a capture starts.
struct EncoderParams {
  uint8_t bStreamOutputMode = 0;  // 2 MPEG-1, 11 MPEG-1 (VCD), 10 MPEG-2, 12 MPEG-2 (SVCD)
  uint8_t bVideoResolution = 0;   // size code: 0 720, 1 480, 2 352, 3 320, 4 640 wide
  uint8_t bEncodingMode = 0;      // 0 CBR, 1 VBR
  uint16_t wVideoBitrate = 0;     // 2.5 kbit/s units (400 bit/s with the newer driver)
  int32_t bVariance = 0;          // VBR peak in 400 bit/s units
  int32_t dwMuxRate = 0;
  int32_t dwVBRPadding = 0;
  uint16_t wNGOPSize = 0;  // GOP length N
  uint16_t wMGOPSize = 0;  // anchor distance M
  uint8_t bMPEGAudLayer = 0;
  uint8_t bAudioSamplingRate = 0;  // 0 44.1 kHz, 1 48 kHz, 2 32 kHz
  uint8_t bAudioDataRate = 0;      // 10 192, 11 224, 12 256, 13 320, 14 384 kbit/s
  uint8_t bAudioOutputMode = 0;    // 0 stereo, 2 dual channel, 3 mono
  uint8_t bCRCState = 0;           // audio CRC 1 on, 0 off
  int32_t bClosedGOP = 0;          // 1 closed, 0 open
  int32_t dwStorageCap = 0;

  bool operator==(const EncoderParams&) const = default;
};

// Stream output modes.
inline constexpr uint8_t kStreamMpeg1 = 2;
inline constexpr uint8_t kStreamMpeg2 = 10;
inline constexpr uint8_t kStreamVcd = 11;
inline constexpr uint8_t kStreamSvcd = 12;

inline constexpr bool IsMpeg1Stream(uint8_t stream) {
  return stream == kStreamMpeg1 || stream == kStreamVcd;
}
inline constexpr bool IsMpeg2Stream(uint8_t stream) {
  return stream == kStreamMpeg2 || stream == kStreamSvcd;
}

// Audio sampling rate codes.
inline constexpr uint8_t kSampling44k = 0;
inline constexpr uint8_t kSampling48k = 1;
inline constexpr uint8_t kSampling32k = 2;

// Audio output mode codes.
inline constexpr uint8_t kAudioStereo = 0;
inline constexpr uint8_t kAudioDual = 2;
inline constexpr uint8_t kAudioMono = 3;

}  // namespace brisk
