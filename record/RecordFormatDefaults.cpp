/*
 * Builds the seven built-in record formats and the default encoder parameters of any kind from one
 * table. Each row holds what differs between formats, and ParamsOf adds the settings common to
 * all.
 */
#include "record/RecordFormatDefaults.h"

#include <iterator>

namespace brisk {
namespace {

// What differs between the built-in formats; the rest is common to all.
struct BuiltIn {
  const char* name;
  int32_t kind;
  uint8_t stream;
  uint8_t resolution;
  uint8_t encodingMode;
  uint16_t videoBitrate;
  int32_t variance;
  uint8_t audioDataRate;
  uint8_t sampling;
};

constexpr uint8_t kCbr = 0;
constexpr uint8_t kVbr = 1;

// Rows come out in this order from BuiltInRecordFormats. Index 2 must stay "Mpeg2", because
// BuiltInOfKind falls back to it.
constexpr BuiltIn kBuiltIns[] = {
    {"Preview", kKindPreview, kStreamMpeg2, 0, kVbr, 1800, 15000, 11, kSampling48k},
    {"Mpeg1", kKindMpeg1, kStreamMpeg1, 2, kCbr, 800, 15000, 11, kSampling44k},
    {"Mpeg2", kKindMpeg2, kStreamMpeg2, 0, kVbr, 1800, 15000, 14, kSampling48k},
    {"VCD", kKindVcd, kStreamVcd, 2, kCbr, 448, 15000, 11, kSampling44k},
    {"SVCD", kKindSvcd, kStreamSvcd, 1, kCbr, 880, 15000, 11, kSampling44k},
    {"DVD", kKindDvd, kStreamMpeg2, 0, kVbr, 1800, 15000, 11, kSampling48k},
    {"HIDVD", kKindHidvd, kStreamMpeg2, 0, kVbr, 2880, 22500, 11, kSampling48k},
};

EncoderParams ParamsOf(const BuiltIn& b) {
  EncoderParams p;
  p.bStreamOutputMode = b.stream;
  p.bVideoResolution = b.resolution;
  p.bEncodingMode = b.encodingMode;
  p.wVideoBitrate = b.videoBitrate;
  p.bVariance = b.variance;
  p.dwMuxRate = 0;
  p.dwVBRPadding = 0;
  // These settings are the same for every built-in format: a GOP of 15 with anchors 3 apart, open
  // GOPs, and stereo audio with CRC on.
  p.wNGOPSize = 15;
  p.wMGOPSize = 3;
  p.bMPEGAudLayer = 1;
  p.bAudioSamplingRate = b.sampling;
  p.bAudioDataRate = b.audioDataRate;
  p.bAudioOutputMode = kAudioStereo;
  p.bCRCState = 1;
  p.bClosedGOP = 0;
  p.dwStorageCap = 2;
  return p;
}

const BuiltIn& BuiltInOfKind(int32_t kind) {
  for (const BuiltIn& b : kBuiltIns) {
    if (b.kind == kind) {
      return b;
    }
  }
  // Any kind missing from the table gets the "Mpeg2" row.
  return kBuiltIns[2];  // "Mpeg2"
}

}  // namespace

EncoderParams DefaultEncoderParams(int32_t kind) {
  switch (kind) {
    case kKindPreview:
    case kKindMpeg1:
    case kKindVcd:
    case kKindMpeg2:
    case kKindSvcd:
    case kKindDvd:
    case kKindHidvd:
      return ParamsOf(BuiltInOfKind(kind));
    case kKindAvi:
      // The MPEG-4 kind has no row of its own and borrows the VCD parameters.
      return ParamsOf(BuiltInOfKind(kKindVcd));
    default: {
      EncoderParams p = ParamsOf(BuiltInOfKind(kKindMpeg2));
      // Custom and unknown kinds start from "Mpeg2" but with audio code 11 instead of its 14,
      // which gives 224 kbit/s rather than 384.
      p.bAudioDataRate = 11;
      return p;
    }
  }
}

std::vector<RecordFormat> BuiltInRecordFormats() {
  std::vector<RecordFormat> formats;
  formats.reserve(std::size(kBuiltIns));
  for (const BuiltIn& b : kBuiltIns) {
    formats.push_back(RecordFormat{b.kind, ParamsOf(b), b.name});
  }
  return formats;
}

RecordFormat CustomFormatDefaults(std::string name) {
  return RecordFormat{kKindCustom, DefaultEncoderParams(kKindCustom), std::move(name)};
}

}  // namespace brisk
