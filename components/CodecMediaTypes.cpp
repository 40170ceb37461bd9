/*
 * Translates between libavcodec stream parameters and the framework's media types, in both
 * directions. MediaTypeFromCodec builds the type a splitter offers. It writes a fixed format
 * block, then appends the codec's extradata behind it. CodecFromMediaType reads such a type back
 * into a CodecInfo and slices the extradata off after the fixed part. The kPixels table is shared
 * by the uncompressed-picture helpers. libavformat's RIFF tag tables map FOURCC and wave tags to
 * codec ids.
 */
#include "components/CodecMediaTypes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cstdlib>
#include <cstring>

#include "components/ExtraMediaGuids.h"
#include "components/MpegVideoInfo.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// One uncompressed layout: bits is bits per pixel, and rgb marks layouts whose rows are bottom-up
// when the height is positive and are padded to four bytes.
struct PixelEntry {
  Guid subtype;
  AVPixelFormat format;
  int bits;
  bool rgb;
};

// IYUV and I420 both map to AV_PIX_FMT_YUV420P, so looking up a subtype from a pixel format would
// not be unique; lookups here only go from subtype to entry.
const PixelEntry kPixels[] = {
    {MEDIASUBTYPE_YUY2, AV_PIX_FMT_YUYV422, 16, false},
    {MEDIASUBTYPE_UYVY, AV_PIX_FMT_UYVY422, 16, false},
    {MEDIASUBTYPE_RGB32, AV_PIX_FMT_BGR0, 32, true},
    {MEDIASUBTYPE_RGB24, AV_PIX_FMT_BGR24, 24, true},
    {MEDIASUBTYPE_RGB565, AV_PIX_FMT_RGB565LE, 16, true},
    {MEDIASUBTYPE_RGB555, AV_PIX_FMT_RGB555LE, 16, true},
    {MEDIASUBTYPE_IYUV, AV_PIX_FMT_YUV420P, 12, false},
    {MEDIASUBTYPE_I420, AV_PIX_FMT_YUV420P, 12, false},
    {MEDIASUBTYPE_NV12, AV_PIX_FMT_NV12, 12, false},
};

// Linear scan returning the first match; null means the subtype is not a known uncompressed
// layout.
const PixelEntry* FindPixel(const Guid& subtype) {
  for (const PixelEntry& e : kPixels) {
    if (e.subtype == subtype) {
      return &e;
    }
  }
  return nullptr;
}

// The table list is null-terminated as av_codec_get_tag expects; 0 means the codec has no RIFF
// tag.
uint32_t RiffTag(AVCodecID id, bool video) {
  const AVCodecTag* const tables[] = {
      video ? avformat_get_riff_video_tags() : avformat_get_riff_audio_tags(), nullptr};
  return av_codec_get_tag(tables, id);
}

// Gives AV_CODEC_ID_NONE for a tag the RIFF table does not know.
AVCodecID RiffCodec(uint32_t tag, bool video) {
  const AVCodecTag* const tables[] = {
      video ? avformat_get_riff_video_tags() : avformat_get_riff_audio_tags(), nullptr};
  return av_codec_get_id(tables, tag);
}

// Appends after whatever SetFormat wrote, so extradata always follows the fixed block; a null
// pointer or zero size adds nothing.
void AppendBytes(MediaType* mt, const uint8_t* data, size_t size) {
  if (data != nullptr && size > 0) {
    mt->format.insert(mt->format.end(), data, data + size);
  }
}

bool VideoType(const AVCodecParameters* par, AVRational frameRate, MediaType* out) {
  const int w = par->width;
  const int h = par->height;
  if (w <= 0 || h <= 0) {
    return false;
  }
  // Frame time is kUnitsPerSecond rescaled by den/num, so 30000/1001 gives
  // kUnitsPerSecond*1001/30000; a missing or non-positive rate leaves 0, meaning unknown.
  const REFERENCE_TIME frameTime = frameRate.num > 0 && frameRate.den > 0
                                       ? av_rescale(kUnitsPerSecond, frameRate.den, frameRate.num)
                                       : 0;
  VideoInfoHeader vih;
  vih.rcSource = {0, 0, w, h};
  vih.rcTarget = vih.rcSource;
  vih.dwBitRate = static_cast<uint32_t>(par->bit_rate);
  vih.AvgTimePerFrame = frameTime;
  vih.bmiHeader.biWidth = w;
  vih.bmiHeader.biHeight = h;
  // A nominal 24-bit picture size: 640x480 gives 921600 bytes.
  vih.bmiHeader.biBitCount = 24;
  vih.bmiHeader.biSizeImage = static_cast<uint32_t>(w * h * 3);
  MediaType mt;
  mt.majortype = MEDIATYPE_Video;
  mt.bTemporalCompression = true;
  const auto* extra = par->extradata;
  // A negative extradata_size is treated as no extradata.
  const auto extraSize = static_cast<size_t>(par->extradata_size > 0 ? par->extradata_size : 0);
  if (par->codec_id == AV_CODEC_ID_MPEG1VIDEO) {
    Mpeg1VideoInfo info;
    info.hdr = vih;
    // cbSequenceHeader records how many bytes were appended, and VideoCodec uses it as the limit
    // when reading them back.
    info.cbSequenceHeader = static_cast<uint32_t>(extraSize);
    mt.subtype = MEDIASUBTYPE_MPEG1Payload;
    mt.SetFormat(FORMAT_MPEGVideo, info);
    AppendBytes(&mt, extra, extraSize);
  } else if (par->codec_id == AV_CODEC_ID_MPEG2VIDEO) {
    Mpeg2VideoInfo info;
    info.hdr.rcSource = vih.rcSource;
    info.hdr.rcTarget = vih.rcTarget;
    info.hdr.dwBitRate = vih.dwBitRate;
    info.hdr.AvgTimePerFrame = frameTime;
    // The picture aspect is written as 4:3 whatever the stream holds.
    info.hdr.dwPictAspectRatioX = 4;
    info.hdr.dwPictAspectRatioY = 3;
    info.hdr.bmiHeader = vih.bmiHeader;
    info.cbSequenceHeader = static_cast<uint32_t>(extraSize);
    info.dwProfile = static_cast<uint32_t>(par->profile > 0 ? par->profile : 0);
    info.dwLevel = static_cast<uint32_t>(par->level > 0 ? par->level : 0);
    mt.subtype = MEDIASUBTYPE_MPEG2_VIDEO;
    mt.SetFormat(FORMAT_MPEG2Video, info);
    AppendBytes(&mt, extra, extraSize);
    // Pads the block with zeros to a multiple of four bytes, so 150 bytes become 152.
    mt.format.resize((mt.format.size() + 3) / 4 * 4, 0);
  } else {
    uint32_t tag = par->codec_tag != 0 ? par->codec_tag : RiffTag(par->codec_id, true);
    // Streams with no tag, or whose tag maps back to raw video, are refused, so raw pictures are
    // never offered as a compressed FOURCC type.
    if (tag == 0 || RiffCodec(tag, true) == AV_CODEC_ID_RAWVIDEO) {
      return false;
    }
    vih.bmiHeader.biCompression = tag;
    mt.subtype = Guid::FromFourCC(tag);
    mt.SetFormat(FORMAT_VideoInfo, vih);
    AppendBytes(&mt, extra, extraSize);
  }
  *out = mt;
  return true;
}

bool AudioType(const AVCodecParameters* par, MediaType* out) {
  WaveFormatEx wfx;
  wfx.nChannels = static_cast<uint16_t>(par->ch_layout.nb_channels);
  wfx.nSamplesPerSec = static_cast<uint32_t>(par->sample_rate);
  // Without a channel count and a sample rate no wave format can be built.
  if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0) {
    return false;
  }
  wfx.nAvgBytesPerSec = static_cast<uint32_t>(par->bit_rate / 8);
  // Block align is never left at 0; it is 1 when the codec gives none.
  wfx.nBlockAlign = static_cast<uint16_t>(par->block_align > 0 ? par->block_align : 1);
  wfx.wBitsPerSample = static_cast<uint16_t>(par->bits_per_coded_sample);
  MediaType mt;
  mt.majortype = MEDIATYPE_Audio;
  int pcmBits = 0;
  switch (par->codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
      wfx.wFormatTag = WAVE_FORMAT_MPEG;
      mt.subtype = MEDIASUBTYPE_MPEG1AudioPayload;
      break;
    case AV_CODEC_ID_MP3:
      wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
      mt.subtype = MEDIASUBTYPE_MP3;
      break;
    case AV_CODEC_ID_PCM_U8:
      pcmBits = 8;
      break;
    case AV_CODEC_ID_PCM_S16LE:
      pcmBits = 16;
      break;
    case AV_CODEC_ID_PCM_S24LE:
      pcmBits = 24;
      break;
    case AV_CODEC_ID_PCM_S32LE:
      pcmBits = 32;
      break;
    default: {
      const uint32_t tag = par->codec_tag != 0 ? par->codec_tag : RiffTag(par->codec_id, false);
      // Wave format tags are 16 bits, so larger tags such as FOURCCs are refused.
      if (tag == 0 || tag > 0xFFFF) {
        return false;
      }
      wfx.wFormatTag = static_cast<uint16_t>(tag);
      mt.subtype = Guid::FromFourCC(tag);
      break;
    }
  }
  // PCM fields are derived rather than copied: stereo 16-bit gives a block align of 4, and at
  // 44100 Hz that is 176400 bytes per second.
  if (pcmBits != 0) {
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.wBitsPerSample = static_cast<uint16_t>(pcmBits);
    wfx.nBlockAlign = static_cast<uint16_t>(wfx.nChannels * pcmBits / 8);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    mt.subtype = MEDIASUBTYPE_PCM;
    mt.bFixedSizeSamples = true;
    mt.lSampleSize = wfx.nBlockAlign;
  }
  // PCM types carry no extradata, so cbSize stays 0 for them.
  const size_t extraSize =
      pcmBits == 0 && par->extradata_size > 0 ? static_cast<size_t>(par->extradata_size) : 0;
  wfx.cbSize = static_cast<uint16_t>(extraSize);
  mt.SetFormat(FORMAT_WaveFormatEx, wfx);
  AppendBytes(&mt, par->extradata, extraSize);
  *out = mt;
  return true;
}

// The bytes after a format block's fixed part, at most limit of them.
std::vector<uint8_t> Tail(const MediaType& mt, size_t fixed, size_t limit) {
  if (mt.format.size() <= fixed) {
    return {};
  }
  // The limit is clamped to what the block holds: a 100-byte block with a fixed part of 88 and a
  // limit of 20 yields 12 bytes.
  const size_t n = std::min(mt.format.size() - fixed, limit);
  return {mt.format.begin() + static_cast<std::ptrdiff_t>(fixed),
          mt.format.begin() + static_cast<std::ptrdiff_t>(fixed + n)};
}

bool VideoCodec(const MediaType& mt, CodecInfo* out) {
  // A type without a readable, in-range size fails before any codec is chosen.
  if (!VideoSizeOf(mt, &out->width, &out->height)) {
    return false;
  }
  out->video = true;
  out->frameTime = FrameTimeOf(mt);
  uint32_t fourcc = 0;
  if (mt.subtype == MEDIASUBTYPE_MPEG1Payload || mt.subtype == MEDIASUBTYPE_MPEG1Packet) {
    out->codec = AV_CODEC_ID_MPEG1VIDEO;
    Mpeg1VideoInfo info;
    if (mt.formattype == FORMAT_MPEGVideo && mt.GetFormat(info)) {
      out->extradata = Tail(mt, sizeof(Mpeg1VideoInfo), info.cbSequenceHeader);
    }
  } else if (mt.subtype == MEDIASUBTYPE_MPEG2_VIDEO) {
    out->codec = AV_CODEC_ID_MPEG2VIDEO;
    Mpeg2VideoInfo info;
    if (mt.formattype == FORMAT_MPEG2Video && mt.GetFormat(info)) {
      out->extradata = Tail(mt, sizeof(Mpeg2VideoInfo), info.cbSequenceHeader);
    }
  } else if (IsFourCCSubtype(mt.subtype, &fourcc) && PixelFormatOf(mt.subtype) == AV_PIX_FMT_NONE) {
    out->tag = fourcc;
    out->codec = RiffCodec(fourcc, true);
    if (mt.formattype == FORMAT_VideoInfo) {
      // With SIZE_MAX every byte after the header counts as extradata.
      out->extradata = Tail(mt, sizeof(VideoInfoHeader), SIZE_MAX);
    } else if (mt.formattype == FORMAT_VideoInfo2) {
      out->extradata = Tail(mt, sizeof(VideoInfoHeader2), SIZE_MAX);
    }
  }
  // Types that matched no branch keep AV_CODEC_ID_NONE and fail, as do FOURCCs that map to raw
  // video.
  return out->codec != AV_CODEC_ID_NONE && out->codec != AV_CODEC_ID_RAWVIDEO;
}

bool AudioCodec(const MediaType& mt, CodecInfo* out) {
  WaveFormatEx wfx;
  // Rates and channel counts come from the file: refuse what no sound can
  // have, so sizes and times computed from them cannot overflow.
  constexpr uint32_t kMaxSampleRate = 768000;
  constexpr uint16_t kMaxChannels = 64;
  if (mt.formattype != FORMAT_WaveFormatEx || !mt.GetFormat(wfx) || wfx.nChannels == 0 ||
      wfx.nChannels > kMaxChannels || wfx.nSamplesPerSec == 0 ||
      wfx.nSamplesPerSec > kMaxSampleRate) {
    return false;
  }
  out->sampleRate = static_cast<int>(wfx.nSamplesPerSec);
  out->channels = wfx.nChannels;
  out->blockAlign = wfx.nBlockAlign;
  out->bitRate = static_cast<int>(wfx.nAvgBytesPerSec * 8);
  out->bitsPerSample = wfx.wBitsPerSample;
  out->tag = wfx.wFormatTag;
  uint32_t fourcc = 0;
  if (mt.subtype == MEDIASUBTYPE_MPEG1AudioPayload || mt.subtype == MEDIASUBTYPE_MPEG1Packet ||
      mt.subtype == MEDIASUBTYPE_MPEG1Payload || mt.subtype == MEDIASUBTYPE_MPEG2_AUDIO) {
    // All these MPEG audio subtypes use the MP2 decoder.
    out->codec = AV_CODEC_ID_MP2;  // the decoder takes every layer
  } else if (mt.subtype == MEDIASUBTYPE_MP3) {
    out->codec = AV_CODEC_ID_MP3;
  } else if (mt.subtype == MEDIASUBTYPE_PCM) {
    switch (wfx.wBitsPerSample) {
      case 8:
        out->codec = AV_CODEC_ID_PCM_U8;
        break;
      case 16:
        out->codec = AV_CODEC_ID_PCM_S16LE;
        break;
      case 24:
        out->codec = AV_CODEC_ID_PCM_S24LE;
        break;
      case 32:
        out->codec = AV_CODEC_ID_PCM_S32LE;
        break;
      default:
        return false;
    }
  } else if (mt.subtype == MEDIASUBTYPE_IEEE_FLOAT) {
    // Float audio is 64-bit only at 64 bits per sample; any other width is read as 32-bit float.
    out->codec = wfx.wBitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
  } else if (IsFourCCSubtype(mt.subtype, &fourcc)) {
    out->codec = RiffCodec(fourcc, false);
  }
  // cbSize limits the extradata, so trailing bytes beyond it are ignored.
  out->extradata = Tail(mt, sizeof(WaveFormatEx), wfx.cbSize);
  return out->codec != AV_CODEC_ID_NONE;
}

}  // namespace

bool MediaTypeFromCodec(const AVCodecParameters* par, AVRational frameRate, MediaType* out) {
  // Null arguments and streams that are neither audio nor video yield false with out untouched.
  if (par == nullptr || out == nullptr) {
    return false;
  }
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    return VideoType(par, frameRate, out);
  }
  if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
    return AudioType(par, out);
  }
  return false;
}

bool CodecFromMediaType(const MediaType& mt, CodecInfo* out) {
  if (out == nullptr) {
    return false;
  }
  *out = CodecInfo{};
  if (mt.majortype == MEDIATYPE_Video) {
    return VideoCodec(mt, out);
  }
  if (mt.majortype == MEDIATYPE_Audio) {
    return AudioCodec(mt, out);
  }
  return false;
}

AVPixelFormat PixelFormatOf(const Guid& subtype) {
  const PixelEntry* e = FindPixel(subtype);
  return e != nullptr ? e->format : AV_PIX_FMT_NONE;
}

bool IsUncompressedVideo(const MediaType& mt) {
  int w = 0;
  int h = 0;
  // Requires a known pixel subtype, a video-info block (version 1 or 2) and a size VideoSizeOf
  // accepts.
  return mt.majortype == MEDIATYPE_Video && FindPixel(mt.subtype) != nullptr &&
         (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_VideoInfo2) &&
         VideoSizeOf(mt, &w, &h);
}

bool IsPcmAudio(const MediaType& mt) {
  WaveFormatEx wfx;
  // Only 8-bit and 16-bit PCM with channels and a rate pass.
  return mt.majortype == MEDIATYPE_Audio && mt.subtype == MEDIASUBTYPE_PCM &&
         mt.formattype == FORMAT_WaveFormatEx && mt.GetFormat(wfx) && wfx.nChannels > 0 &&
         wfx.nSamplesPerSec > 0 && (wfx.wBitsPerSample == 8 || wfx.wBitsPerSample == 16);
}

bool VideoSizeOf(const MediaType& mt, int* width, int* height, bool* bottomUp) {
  BitmapInfoHeader bmi;
  // The MPEG format types are read through the same header structs as the plain video-info blocks.
  if (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo) {
    VideoInfoHeader vih;
    if (!mt.GetFormat(vih)) {
      return false;
    }
    bmi = vih.bmiHeader;
  } else if (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video) {
    VideoInfoHeader2 vih;
    if (!mt.GetFormat(vih)) {
      return false;
    }
    bmi = vih.bmiHeader;
  } else {
    return false;
  }
  // Sizes beyond 16k are not pictures we can handle.
  if (bmi.biWidth <= 0 || bmi.biWidth > 16384 || bmi.biHeight == 0 ||
      std::abs(bmi.biHeight) > 16384) {
    return false;
  }
  *width = bmi.biWidth;
  *height = std::abs(bmi.biHeight);
  if (bottomUp != nullptr) {
    const PixelEntry* e = FindPixel(mt.subtype);
    *bottomUp = e != nullptr && e->rgb && bmi.biHeight > 0;
  }
  return true;
}

REFERENCE_TIME FrameTimeOf(const MediaType& mt) {
  if (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo) {
    VideoInfoHeader vih;
    // A non-positive or unreadable frame time gives 0.
    return mt.GetFormat(vih) && vih.AvgTimePerFrame > 0 ? vih.AvgTimePerFrame : 0;
  }
  if (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video) {
    VideoInfoHeader2 vih;
    return mt.GetFormat(vih) && vih.AvgTimePerFrame > 0 ? vih.AvgTimePerFrame : 0;
  }
  return 0;
}

MediaType MakeUncompressedVideoType(const Guid& subtype, int width, int height,
                                    REFERENCE_TIME frameTime) {
  const PixelEntry* e = FindPixel(subtype);
  // A subtype missing from the table is built as 32 bits per pixel.
  const int bits = e != nullptr ? e->bits : 32;
  // RGB layouts use BI_RGB; others take the subtype's data1 as the compression value.
  const uint32_t compression = e != nullptr && e->rgb ? BI_RGB : subtype.data1;
  MediaType mt = MakeVideoType(subtype, width, height, bits, compression, frameTime);
  // Rows of RGB pictures are padded to four bytes.
  if (e != nullptr && e->rgb) {
    VideoInfoHeader vih;
    mt.GetFormat(vih);
    // Each row is rounded up to four bytes: 637 pixels at 24 bits is 1911 bytes, which becomes
    // 1912.
    const uint32_t stride = (static_cast<uint32_t>(width * bits / 8) + 3u) & ~3u;
    vih.bmiHeader.biSizeImage = stride * static_cast<uint32_t>(height);
    mt.lSampleSize = vih.bmiHeader.biSizeImage;
    // The size is rewritten as FORMAT_VideoInfo, and lSampleSize matches biSizeImage.
    mt.SetFormat(FORMAT_VideoInfo, vih);
  }
  return mt;
}

}  // namespace brisk
