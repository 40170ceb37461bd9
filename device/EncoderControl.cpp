#include "device/EncoderControl.h"

#include <cstring>
#include <vector>

#include "graph/KsProperty.h"

namespace brisk {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> U32(uint32_t v) {
  std::vector<uint8_t> out;
  PutU32(out, v);
  return out;
}

}  // namespace

bool EncoderControl::ApplyRecordFormat(const RecordFormat& record, bool longBitrate) {
  IKsPropertySet* set = filter_ != nullptr ? Query<IKsPropertySet>(filter_) : nullptr;
  if (set == nullptr) {
    return false;
  }
  const EncoderParams& p = record.params;
  std::vector<uint8_t> gop;
  PutU32(gop, p.wNGOPSize);
  PutU32(gop, p.wMGOPSize);
  std::vector<uint8_t> bitrate;
  PutU32(bitrate, p.bEncodingMode);
  PutU16(bitrate, p.wVideoBitrate);
  PutU32(bitrate, static_cast<uint32_t>(p.bVariance));
  if (longBitrate) {
    PutU32(bitrate, static_cast<uint32_t>(p.dwMuxRate));
    PutU32(bitrate, static_cast<uint32_t>(p.dwVBRPadding));
  }
  const std::pair<uint32_t, std::vector<uint8_t>> properties[] = {
      {0, U32(p.bStreamOutputMode)},
      {3, U32(p.bVideoResolution)},
      {6, gop},
      {11, U32(p.bAudioSamplingRate)},
      {12, U32(p.bAudioOutputMode)},
      {5, {p.bAudioDataRate}},
      {13, U32(p.bCRCState)},
      {7, U32(static_cast<uint32_t>(p.bClosedGOP))},
      {1, bitrate},
      {62, std::vector<uint8_t>(8, 0)},
  };
  for (const auto& [id, payload] : properties) {
    uint32_t support = 0;
    if (Failed(set->QuerySupported(kEncoderPropertySet, id, &support)) ||
        (support & KSPROPERTY_SUPPORT_SET) == 0) {
      continue;
    }
    set->Set(kEncoderPropertySet, id, payload.data(), static_cast<uint32_t>(payload.size()),
             payload.data(), static_cast<uint32_t>(payload.size()));
  }
  return true;
}

}  // namespace brisk
