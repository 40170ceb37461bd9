#pragma once

#include <cstdint>

#include "graph/VideoInfo.h"

// Format blocks of MPEG video types, in the platform's layout.
namespace brisk {

#pragma pack(push, 1)
// FORMAT_MPEGVideo: the video-info block, then the sequence header.
struct Mpeg1VideoInfo {
  VideoInfoHeader hdr;
  uint32_t dwStartTimeCode = 0;
  uint32_t cbSequenceHeader = 0;
  // uint8_t bSequenceHeader[cbSequenceHeader] follows
};

// The 112-byte second video-info block.
struct VideoInfoHeader2 {
  Rect32 rcSource;
  Rect32 rcTarget;
  uint32_t dwBitRate = 0;
  uint32_t dwBitErrorRate = 0;
  REFERENCE_TIME AvgTimePerFrame = 0;
  uint32_t dwInterlaceFlags = 0;
  uint32_t dwCopyProtectFlags = 0;
  uint32_t dwPictAspectRatioX = 0;
  uint32_t dwPictAspectRatioY = 0;
  uint32_t dwControlFlags = 0;
  uint32_t dwReserved2 = 0;
  BitmapInfoHeader bmiHeader;
};

// FORMAT_MPEG2Video: the second video-info block, then the sequence header.
struct Mpeg2VideoInfo {
  VideoInfoHeader2 hdr;
  uint32_t dwStartTimeCode = 0;
  uint32_t cbSequenceHeader = 0;
  uint32_t dwProfile = 0;
  uint32_t dwLevel = 0;
  uint32_t dwFlags = 0;
  // uint32_t dwSequenceHeader[] follows (cbSequenceHeader bytes)
};
#pragma pack(pop)

static_assert(sizeof(Mpeg1VideoInfo) == 96);
static_assert(sizeof(VideoInfoHeader2) == 112);
static_assert(sizeof(Mpeg2VideoInfo) == 132);

}  // namespace brisk
