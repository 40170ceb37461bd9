#pragma once

#include <cstdint>
#include <vector>

#include "graph/MediaType.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

struct AVCodecParameters;

// Translation between media types and libavcodec's stream descriptions.
namespace brisk {

// What a decoder needs to know of a compressed stream.
struct CodecInfo {
  AVCodecID codec = AV_CODEC_ID_NONE;
  bool video = false;
  int width = 0;
  int height = 0;
  REFERENCE_TIME frameTime = 0;  // 100-ns units per picture, 0 when unknown
  int sampleRate = 0;
  int channels = 0;
  int blockAlign = 0;
  int bitRate = 0;
  int bitsPerSample = 0;
  uint32_t tag = 0;  // FOURCC or wave format tag
  std::vector<uint8_t> extradata;
};

// The media type a splitter offers for a stream; false when the stream has
// no type we can express.
bool MediaTypeFromCodec(const AVCodecParameters* par, AVRational frameRate, MediaType* out);
// The stream a media type describes; false for types no decoder takes.
bool CodecFromMediaType(const MediaType& mt, CodecInfo* out);

// Uncompressed pictures: the pixel layout of a video subtype, or
// AV_PIX_FMT_NONE.
AVPixelFormat PixelFormatOf(const Guid& subtype);
bool IsUncompressedVideo(const MediaType& mt);
bool IsPcmAudio(const MediaType& mt);
// Size and bottom-up flag of a video type with a video-info block.
bool VideoSizeOf(const MediaType& mt, int* width, int* height, bool* bottomUp = nullptr);
REFERENCE_TIME FrameTimeOf(const MediaType& mt);
// An uncompressed video type of subtype at the size (RGB bottom-up).
MediaType MakeUncompressedVideoType(const Guid& subtype, int width, int height,
                                    REFERENCE_TIME frameTime);

}  // namespace brisk
