/*
 * Parses and checks the encoder's parameter property payloads and keeps the accepted values in
 * EncoderSettings. Set and Get first check Support for the id. The seven one-word ids then go
 * through ScalarOf; the others use their own little-endian layouts. Set checks the whole payload
 * before writing any field, so a rejected value leaves the settings as they were. A payload longer
 * than its layout needs is accepted and the extra bytes are ignored.
 */
#include "drivers/virtual/EncoderPropertySet.h"

#include <cstring>

#include "graph/Interfaces.h"

namespace brisk {
namespace {

constexpr uint32_t kGetSet = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;

// Little-endian and byte by byte, so the result depends neither on the host's byte order nor on
// how p is aligned.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

// These are the stream types listed in EncoderSettings; ScalarValid refuses any other value for id
// 0.
bool IsStreamType(uint32_t v) {
  return v == 0 || v == 1 || v == 2 || v == 10 || v == 11 || v == 12;
}

// Bitrates the encoder accepts, in bit/s, whatever the unit.
constexpr uint64_t kMinVideoBits = 64'000;
constexpr uint64_t kMaxVideoBits = 80'000'000;

// Scalar properties: one 32-bit value.
template <class Settings>
auto ScalarOf(Settings& s, uint32_t id) -> decltype(&s.streamType) {
  switch (id) {
    case 0:
      return &s.streamType;
    case 3:
      return &s.sizeCode;
    case 4:
      return &s.tvFormat;
    case 7:
      return &s.closedGop;
    case 11:
      return &s.audioSampling;
    case 12:
      return &s.audioOutputMode;
    case 13:
      return &s.audioCrc;
    default:
      return nullptr;
  }
}

// Only the ids that ScalarOf maps reach this check, and both switches cover the same seven ids.
bool ScalarValid(uint32_t id, uint32_t v) {
  switch (id) {
    case 0:
      return IsStreamType(v);
    case 3:
      return v <= 4;
    case 4:
    case 7:
    case 13:
      return v <= 1;
    case 11:
      return v <= 2;
    case 12:
      return v <= 3;
    default:
      return false;
  }
}

}  // namespace

EncoderSettings::EncoderSettings() {
  // The prefilter block's power-on values.
  constexpr uint32_t kPrefilter[27] = {0,  0, 0,  255, 0, 255, 3, 1,  0, 0, 0, 200, 15, 15,
                                       48, 4, 21, 2,   0, 0,   0, 16, 2, 0, 0, 0,   0};
  // 27 words of 4 bytes each fill the 108-byte prefilter block exactly.
  for (size_t i = 0; i < 27; ++i) {
    Write32(prefilter.data() + 4 * i, kPrefilter[i]);
  }
}

uint32_t EncoderPropertySet::Support(uint32_t id) {
  switch (id) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
    case 13:
    case 42:
      return kGetSet;
    case 62:
      return KSPROPERTY_SUPPORT_SET;
    default:
      return 0;
  }
}

HRESULT EncoderPropertySet::Set(uint32_t id, const void* data, uint32_t length) {
  // The support check comes before the null check, so an unknown id reports E_PROP_ID_UNSUPPORTED
  // even when data is null.
  if ((Support(id) & KSPROPERTY_SUPPORT_SET) == 0) {
    return E_PROP_ID_UNSUPPORTED;
  }
  if (data == nullptr) {
    return E_POINTER;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  EncoderSettings& s = settings_;
  if (uint32_t* field = ScalarOf(s, id)) {
    if (length < 4) {
      return E_INVALIDARG;
    }
    uint32_t v = Read32(p);
    if (!ScalarValid(id, v)) {
      return E_INVALIDARG;
    }
    *field = v;
    return S_OK;
  }
  switch (id) {
    case 5:  // one byte: MPEG-1 layer II bitrate index
      if (length < 1 || p[0] < 1 || p[0] > 14) {
        return E_INVALIDARG;
      }
      s.audioDataRate = p[0];
      return S_OK;
    case 6: {  // GOP N and M
      if (length < 8) {
        return E_INVALIDARG;
      }
      uint32_t n = Read32(p);
      uint32_t m = Read32(p + 4);
      // M may not exceed N: N 15 with M 3 passes, while N 2 with M 3 fails.
      if (n < 1 || n > 128 || m < 1 || m > 8 || m > n) {
        return E_INVALIDARG;
      }
      s.gopN = n;
      s.gopM = m;
      return S_OK;
    }
    case 1: {  // bitrate block: mode, bitrate (16 bits), peak [, mux rate, VBR padding]
      if (length < 10) {
        return E_INVALIDARG;
      }
      uint32_t mode = Read32(p);
      uint16_t bitrate = static_cast<uint16_t>(p[4] | p[5] << 8);
      uint32_t peak = Read32(p + 6);
      // Both units are accepted here; the stream picks the one the box reports.
      uint64_t lowest = uint64_t{bitrate} * 400;
      uint64_t highest = uint64_t{bitrate} * 2500;
      if (mode > 1 || highest < kMinVideoBits || lowest > kMaxVideoBits ||
          uint64_t{peak} * 400 > kMaxVideoBits) {
        return E_INVALIDARG;
      }
      s.encodingMode = mode;
      s.videoBitrate = bitrate;
      s.variance = peak;
      // Mux rate and padding are optional: a 10- to 17-byte payload keeps their earlier values.
      if (length >= 18) {
        s.muxRate = Read32(p + 10);
        s.vbrPadding = Read32(p + 14);
      }
      return S_OK;
    }
    case 42:
      if (length < s.prefilter.size()) {
        return E_INVALIDARG;
      }
      std::memcpy(s.prefilter.data(), p, s.prefilter.size());
      return S_OK;
    case 62:
      if (length < s.property62.size()) {
        return E_INVALIDARG;
      }
      std::memcpy(s.property62.data(), p, s.property62.size());
      return S_OK;
    default:
      return E_PROP_ID_UNSUPPORTED;
  }
}

HRESULT EncoderPropertySet::Get(uint32_t id, void* data, uint32_t length,
                                uint32_t* returned) const {
  if ((Support(id) & KSPROPERTY_SUPPORT_GET) == 0) {
    return E_PROP_ID_UNSUPPORTED;
  }
  if (data == nullptr) {
    return E_POINTER;
  }
  auto* p = static_cast<uint8_t*>(data);
  const EncoderSettings& s = settings_;
  uint32_t written = 0;
  if (const uint32_t* field = ScalarOf(s, id)) {
    if (length < 4) {
      return E_INVALIDARG;
    }
    Write32(p, *field);
    written = 4;
  } else {
    switch (id) {
      case 5:
        if (length < 1) {
          return E_INVALIDARG;
        }
        p[0] = s.audioDataRate;
        written = 1;
        break;
      case 6:
        if (length < 8) {
          return E_INVALIDARG;
        }
        Write32(p, s.gopN);
        Write32(p + 4, s.gopM);
        written = 8;
        break;
      case 1:
        if (length < 10) {
          return E_INVALIDARG;
        }
        Write32(p, s.encodingMode);
        p[4] = static_cast<uint8_t>(s.videoBitrate);
        p[5] = static_cast<uint8_t>(s.videoBitrate >> 8);
        Write32(p + 6, s.variance);
        written = 10;
        // The two optional words are returned only when the buffer has room for all 18 bytes, as
        // in Set.
        if (length >= 18) {
          Write32(p + 10, s.muxRate);
          Write32(p + 14, s.vbrPadding);
          written = 18;
        }
        break;
      case 42:
        if (length < s.prefilter.size()) {
          return E_INVALIDARG;
        }
        std::memcpy(p, s.prefilter.data(), s.prefilter.size());
        written = static_cast<uint32_t>(s.prefilter.size());
        break;
      default:
        return E_PROP_ID_UNSUPPORTED;
    }
  }
  // The byte count is stored only when the caller asks for it.
  if (returned != nullptr) {
    *returned = written;
  }
  return S_OK;
}

}  // namespace brisk
