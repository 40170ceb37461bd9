#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "graph/Guid.h"
#include "graph/VideoInfo.h"

namespace brisk {

// A media type: what flows over a connection.
struct MediaType {
  Guid majortype;
  Guid subtype;
  bool bFixedSizeSamples = false;
  bool bTemporalCompression = false;
  uint32_t lSampleSize = 0;
  Guid formattype;
  std::vector<uint8_t> format;  // the format block, formattype decides its layout

  // A type that matches anything in the fields it leaves null.
  bool IsPartiallySpecified() const { return majortype.IsNull() || subtype.IsNull(); }
  // True when the other type's non-null major and sub types equal ours.
  bool MatchesPartial(const MediaType& wanted) const;

  template <class T>
  void SetFormat(const Guid& type, const T& block) {
    formattype = type;
    format.resize(sizeof(T));
    std::memcpy(format.data(), &block, sizeof(T));
  }
  // The format block read as T, when it is at least that large.
  template <class T>
  bool GetFormat(T& out) const {
    if (format.size() < sizeof(T)) {
      return false;
    }
    std::memcpy(&out, format.data(), sizeof(T));
    return true;
  }

  friend bool operator==(const MediaType&, const MediaType&) = default;
};

// Common ready-made types.
MediaType MakeVideoType(const Guid& subtype, int width, int height, int bitsPerPixel,
                        uint32_t compression, REFERENCE_TIME frameTime);
MediaType MakePcmType(int sampleRate, int channels, int bitsPerSample);
MediaType MakeStreamType(const Guid& subtype);

}  // namespace brisk
