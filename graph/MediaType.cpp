/*
 * Builds and compares media types. MatchesPartial treats each null field of the wanted type as a
 * wildcard. The Make helpers fill in the major type, subtype, fixed sample size and format for
 * uncompressed video, PCM audio and byte streams.
 */
#include "graph/MediaType.h"

#include <cstdlib>

#include "graph/MediaGuids.h"

namespace brisk {

bool MediaType::MatchesPartial(const MediaType& wanted) const {
  // A wanted type with only majortype MEDIATYPE_Audio set matches any audio type. FORMAT_None is
  // not null, so as a wanted formattype it must match exactly.
  return (wanted.majortype.IsNull() || wanted.majortype == majortype) &&
         (wanted.subtype.IsNull() || wanted.subtype == subtype) &&
         (wanted.formattype.IsNull() || wanted.formattype == formattype);
}

MediaType MakeVideoType(const Guid& subtype, int width, int height, int bitsPerPixel,
                        uint32_t compression, REFERENCE_TIME frameTime) {
  VideoInfoHeader vih;
  vih.rcSource = {0, 0, width, height};
  vih.rcTarget = vih.rcSource;
  vih.AvgTimePerFrame = frameTime;
  vih.bmiHeader.biWidth = width;
  vih.bmiHeader.biHeight = height;
  vih.bmiHeader.biBitCount = static_cast<uint16_t>(bitsPerPixel);
  vih.bmiHeader.biCompression = compression;
  // abs keeps the size positive for a negative height: 640 by -480 at 32 bits gives 307200 * 32 /
  // 8 = 1228800 bytes, which also becomes lSampleSize.
  vih.bmiHeader.biSizeImage = static_cast<uint32_t>(std::abs(width * height) * bitsPerPixel / 8);
  MediaType mt;
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = subtype;
  mt.bFixedSizeSamples = true;
  mt.lSampleSize = vih.bmiHeader.biSizeImage;
  mt.SetFormat(FORMAT_VideoInfo, vih);
  return mt;
}

MediaType MakePcmType(int sampleRate, int channels, int bitsPerSample) {
  WaveFormatEx wfx;
  wfx.wFormatTag = WAVE_FORMAT_PCM;
  wfx.nChannels = static_cast<uint16_t>(channels);
  wfx.nSamplesPerSec = static_cast<uint32_t>(sampleRate);
  wfx.wBitsPerSample = static_cast<uint16_t>(bitsPerSample);
  // 44100 Hz, 2 channels and 16 bits give an nBlockAlign of 4, an nAvgBytesPerSec of 176400 and a
  // sample size of one 4-byte block.
  wfx.nBlockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
  wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
  MediaType mt;
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = MEDIASUBTYPE_PCM;
  mt.bFixedSizeSamples = true;
  mt.lSampleSize = wfx.nBlockAlign;
  mt.SetFormat(FORMAT_WaveFormatEx, wfx);
  return mt;
}

MediaType MakeStreamType(const Guid& subtype) {
  MediaType mt;
  mt.majortype = MEDIATYPE_Stream;
  mt.subtype = subtype;
  mt.bFixedSizeSamples = true;
  // A stream type counts in single bytes. Its formattype is set directly, without SetFormat.
  mt.lSampleSize = 1;
  mt.formattype = FORMAT_None;
  return mt;
}

}  // namespace brisk
