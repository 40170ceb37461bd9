/*
 * Maps libavformat's content probe onto the stream subtypes the splitters register. The first
 * bytes are copied into a zero-padded buffer and probed with an empty file name, so the choice
 * rests on content alone. The demuxer name that comes back is then translated. For "mpeg", a scan
 * for the first pack header separates MPEG-2 program streams from MPEG-1 system streams. Names not
 * listed keep the null subtype.
 */
#include "components/StreamTypeProbe.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string_view>
#include <vector>

#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// MPEG-2 pack headers have '01' in the two bits after the start code, MPEG-1
// ones '0010'.
bool HasMpeg2PackHeader(const uint8_t* data, size_t size) {
  // Five bytes are needed: the four-byte start code plus the byte after it. Only the first pack
  // header found counts. With no pack header the result is false, which selects MPEG-1.
  for (size_t i = 0; i + 4 < size; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xBA) {
      return (data[i + 4] & 0xC0) == 0x40;
    }
  }
  return false;
}

}  // namespace

MediaType ProbeStreamType(const uint8_t* data, size_t size) {
  MediaType mt = MakeStreamType(kGuidNull);
  if (data == nullptr || size == 0) {
    return mt;
  }
  // libavformat expects AVPROBE_PADDING_SIZE zeroed bytes after the data. buf_size excludes that
  // padding.
  std::vector<uint8_t> padded(size + AVPROBE_PADDING_SIZE, 0);
  std::memcpy(padded.data(), data, size);
  AVProbeData probe{};
  probe.filename = "";
  probe.buf = padded.data();
  probe.buf_size = static_cast<int>(size);
  // A format is returned only if it scores above the starting value, so matches at or below
  // AVPROBE_SCORE_RETRY count as unknown.
  int score = AVPROBE_SCORE_RETRY;
  const AVInputFormat* format = av_probe_input_format2(&probe, 1, &score);
  if (format == nullptr) {
    return mt;
  }
  const std::string_view name = format->name;
  if (name == "mpeg") {
    mt.subtype =
        HasMpeg2PackHeader(data, size) ? MEDIASUBTYPE_MPEG2_PROGRAM : MEDIASUBTYPE_MPEG1System;
  } else if (name == "mpegts") {
    mt.subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
  } else if (name == "mpegvideo") {
    mt.subtype = MEDIASUBTYPE_MPEG1Video;
  } else if (name == "avi") {
    mt.subtype = MEDIASUBTYPE_Avi;
  } else if (name == "wav") {
    mt.subtype = MEDIASUBTYPE_WAVE;
  } else if (name == "mp3") {
    mt.subtype = MEDIASUBTYPE_MPEG1Audio;
  } else if (name == "asf") {
    mt.subtype = MEDIASUBTYPE_WindowsMediaAudioStream;
  }
  return mt;
}

}  // namespace brisk
