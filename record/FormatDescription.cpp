/*
 * Turns a record format's encoder codes into readable values and fills them, in a fixed order,
 * into the localized description template. Each helper maps one code to text and answers an empty
 * string, or "Unknown" for the audio output, when it does not know the code.
 */
#include "record/FormatDescription.h"

#include "record/PictureSize.h"
#include "record/RecordStrings.h"

namespace brisk {
namespace {

std::string CompressText(uint8_t stream) {
  if (IsMpeg1Stream(stream)) {
    return "MPEG1";
  }
  if (IsMpeg2Stream(stream)) {
    return "MPEG2";
  }
  return {};
}

std::string SamplingText(uint8_t sampling) {
  switch (sampling) {
    case kSampling32k:
      return "32 KHz";
    case kSampling44k:
      return "44.1 KHz";
    case kSampling48k:
      return "48 KHz";
    default:
      return {};
  }
}

std::string OutputText(uint8_t output) {
  switch (output) {
    case kAudioStereo:
      return std::string(RecordString(kStrStereo));
    case kAudioDual:
      return std::string(RecordString(kStrDual));
    case kAudioMono:
      return std::string(RecordString(kStrMono));
    default:
      return "Unknown";
  }
}

}  // namespace

// The table covers codes 10 to 14 in order, so code 12 gives kRates[2], 256 kbit/s. Anything
// outside, such as 9 or 15, answers 0 rather than reading past the table.
int AudioBitrateKbps(uint8_t audioDataRate) {
  static constexpr int kRates[] = {192, 224, 256, 320, 384};
  if (audioDataRate < 10 || audioDataRate > 14) {
    return 0;
  }
  return kRates[audioDataRate - 10];
}

std::string DescribeRecordFormat(const RecordFormat& format, int tvEncodeFormat) {
  const EncoderParams& p = format.params;
  // An open GOP still leaves the space after the M value, so the text reads "N=15, M=3 " with
  // nothing after it.
  const std::string gop = "N=" + std::to_string(p.wNGOPSize) +
                          ", M=" + std::to_string(p.wMGOPSize) + " " +
                          (p.bClosedGOP != 0 ? "(Closed)" : "");
  // The stored bitrate is multiplied by 2.5 in integer arithmetic: 1800 gives 4500, and 881 gives
  // 2202 with the fraction dropped.
  const std::string videoKbps = std::to_string(p.wVideoBitrate * 1000 / 400);
  const std::string audioKbps = std::to_string(AudioBitrateKbps(p.bAudioDataRate));
  const std::string compress = CompressText(p.bStreamOutputMode);
  const std::string size = PictureSizeText(p.bVideoResolution, p.bStreamOutputMode, tvEncodeFormat);
  const std::string sampling = SamplingText(p.bAudioSamplingRate);
  const std::string output = OutputText(p.bAudioOutputMode);
  // The eight values go to the template in this order: compression, rate mode, video kbit/s,
  // picture size, GOP, sampling, audio output, audio kbit/s.
  return FillStringTemplate(RecordString(kStrFormatDescription),
                            {compress, p.bEncodingMode != 0 ? "VBR" : "CBR", videoKbps, size, gop,
                             sampling, output, audioKbps});
}

}  // namespace brisk
