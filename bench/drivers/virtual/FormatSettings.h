#pragma once

#include <cstdint>

#include "drivers/virtual/EncoderSettings.h"
#include "record/EncoderParams.h"

namespace brisk::bench {

// The box's encoder settings for a record format's parameters, as the
// encoder property set would hand them over, at 576 lines and 25 fps.
inline EncoderSettings SettingsOf(const EncoderParams& e) {
  EncoderSettings s;
  s.streamType = e.bStreamOutputMode;
  s.sizeCode = e.bVideoResolution;
  s.tvFormat = 1;  // 576 lines, 25 fps
  s.encodingMode = e.bEncodingMode;
  s.videoBitrate = e.wVideoBitrate;
  s.variance = static_cast<uint32_t>(e.bVariance);
  s.gopN = e.wNGOPSize;
  s.gopM = e.wMGOPSize;
  s.closedGop = static_cast<uint32_t>(e.bClosedGOP);
  s.audioSampling = e.bAudioSamplingRate;
  s.audioDataRate = e.bAudioDataRate;
  s.audioOutputMode = e.bAudioOutputMode;
  return s;
}

}  // namespace brisk::bench
