/*
 * Defines the reference time unit and the packed format block layouts carried in media types: the
 * bitmap header, the video-info block that embeds it, and the audio block. Packing to 1 byte gives
 * each struct its fixed byte size, which the static_asserts check, so MediaType's SetFormat and
 * GetFormat can copy them as raw bytes.
 */
#pragma once

#include <cstdint>

namespace brisk {

// Reference time: 100-nanosecond units.
using REFERENCE_TIME = int64_t;
inline constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
// So 1 ms is 10,000 units and one second is 10,000,000; a 25 fps frame time is 400,000.
inline constexpr REFERENCE_TIME kUnitsPerMs = 10'000;

#pragma pack(push, 1)
struct Rect32 {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The 40-byte bitmap information header.
struct BitmapInfoHeader {
  // Defaults to the struct's own size, 40.
  uint32_t biSize = sizeof(BitmapInfoHeader);
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// The 88-byte video-info format block.
struct VideoInfoHeader {
  Rect32 rcSource;
  Rect32 rcTarget;
  uint32_t dwBitRate = 0;
  uint32_t dwBitErrorRate = 0;
  // Duration of one frame, in reference time units.
  REFERENCE_TIME AvgTimePerFrame = 0;
  BitmapInfoHeader bmiHeader;
};

// The 18-byte audio format block.
struct WaveFormatEx {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};
#pragma pack(pop)

// Without packing, WaveFormatEx would be padded to 20 bytes; these checks catch any change to the
// layouts.
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(VideoInfoHeader) == 88);
static_assert(sizeof(WaveFormatEx) == 18);

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

}  // namespace brisk
