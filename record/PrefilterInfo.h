#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brisk {

// The encoder's video prefilter settings: 27 unsigned 32-bit values that
// travel to and from the encoder as one 108-byte little-endian block. The
// first 23 are kept in "Prefilter.ini" under their own names; the last four
// are always 0.
struct PrefilterInfo {
  uint32_t dwDisableFilter = 0;
  uint32_t dwMedianFilter = 0;  // 0 off, 1 horizontal, 2 vertical, 3 both
  uint32_t dwMedianCoringLumaHi = 0;
  uint32_t dwMedianCoringLumaLo = 0;
  uint32_t dwMedianCoringChromaHi = 0;
  uint32_t dwMedianCoringChromaLo = 0;
  uint32_t dwLumaSpatialFlt = 0;    // 0 off, 1 1D horizontal, 2 1D vertical, 3 2D separable
  uint32_t dwChromaSpatialFlt = 0;  // 0 off, 1 1D horizontal
  uint32_t dwDNRMode = 0;           // bit 0 spatial dynamic, bit 1 temporal dynamic
  uint32_t dwDNRSpatialFltLevel = 0;
  uint32_t dwDNRTemporalFltLevel = 0;
  uint32_t dwDNRSmoothFactor = 0;
  uint32_t dwDNR_Ntlf_Max_Y = 0;
  uint32_t dwDNR_Ntlf_Max_UV = 0;
  uint32_t dwDNRTemporalMultFactor = 0;
  uint32_t dwDNRTemporalAddFactor = 0;
  uint32_t dwDNRSpatialMultFactor = 0;
  uint32_t dwDNRSpatialSubFactor = 0;
  uint32_t dwLumaNLTFLevel = 0;
  uint32_t dwLumaNLTFCoEffIndex = 0;
  uint32_t dwLumaNLTFCoEffValue = 0;
  uint32_t dwVIMZoneWidth = 0;
  uint32_t dwVIMZoneHeight = 0;
  std::array<uint32_t, 4> reserved = {};

  bool operator==(const PrefilterInfo&) const = default;
};

inline constexpr std::size_t kPrefilterValueCount = 27;
inline constexpr std::size_t kPrefilterBlockSize = 108;
static_assert(sizeof(PrefilterInfo) == kPrefilterBlockSize);

// A stored value, its key in "Prefilter.ini" and its default.
struct PrefilterKey {
  const char* key;
  uint32_t PrefilterInfo::*field;
  uint32_t defaultValue;
};

// The 23 stored values in block and file order.
inline constexpr PrefilterKey kPrefilterKeys[] = {
    {"dwDisableFilter", &PrefilterInfo::dwDisableFilter, 0},
    {"dwMedianFilter", &PrefilterInfo::dwMedianFilter, 0},
    {"dwMedianCoringLumaHi", &PrefilterInfo::dwMedianCoringLumaHi, 0},
    {"dwMedianCoringLumaLo", &PrefilterInfo::dwMedianCoringLumaLo, 255},
    {"dwMedianCoringChromaHi", &PrefilterInfo::dwMedianCoringChromaHi, 0},
    {"dwMedianCoringChromaLo", &PrefilterInfo::dwMedianCoringChromaLo, 255},
    {"dwLumaSpatialFlt", &PrefilterInfo::dwLumaSpatialFlt, 3},
    {"dwChromaSpatialFlt", &PrefilterInfo::dwChromaSpatialFlt, 1},
    {"dwDNRMode", &PrefilterInfo::dwDNRMode, 0},
    {"dwDNRSpatialFltLevel", &PrefilterInfo::dwDNRSpatialFltLevel, 0},
    {"dwDNRTemporalFltLevel", &PrefilterInfo::dwDNRTemporalFltLevel, 0},
    {"dwDNRSmoothFactor", &PrefilterInfo::dwDNRSmoothFactor, 200},
    {"dwDNR_Ntlf_Max_Y", &PrefilterInfo::dwDNR_Ntlf_Max_Y, 15},
    {"dwDNR_Ntlf_Max_UV", &PrefilterInfo::dwDNR_Ntlf_Max_UV, 15},
    {"dwDNRTemporalMultFactor", &PrefilterInfo::dwDNRTemporalMultFactor, 48},
    {"dwDNRTemporalAddFactor", &PrefilterInfo::dwDNRTemporalAddFactor, 4},
    {"dwDNRSpatialMultFactor", &PrefilterInfo::dwDNRSpatialMultFactor, 21},
    {"dwDNRSpatialSubFactor", &PrefilterInfo::dwDNRSpatialSubFactor, 2},
    {"dwLumaNLTFLevel", &PrefilterInfo::dwLumaNLTFLevel, 0},
    {"dwLumaNLTFCoEffIndex", &PrefilterInfo::dwLumaNLTFCoEffIndex, 0},
    {"dwLumaNLTFCoEffValue", &PrefilterInfo::dwLumaNLTFCoEffValue, 0},
    {"dwVIMZoneWidth", &PrefilterInfo::dwVIMZoneWidth, 16},
    {"dwVIMZoneHeight", &PrefilterInfo::dwVIMZoneHeight, 2},
};

// Fills every value with its default (the four unnamed ones with 0).
inline void PrefilterDefaults(PrefilterInfo& info) {
  info = PrefilterInfo{};
  for (const PrefilterKey& k : kPrefilterKeys) {
    info.*k.field = k.defaultValue;
  }
}

// The 27 values in order, each as four little-endian bytes.
inline std::array<uint8_t, kPrefilterBlockSize> PrefilterToBytes(const PrefilterInfo& info) {
  std::array<uint8_t, kPrefilterBlockSize> bytes{};
  std::size_t at = 0;
  auto put = [&](uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes[at++] = static_cast<uint8_t>(v >> shift);
    }
  };
  for (const PrefilterKey& k : kPrefilterKeys) {
    put(info.*k.field);
  }
  for (uint32_t v : info.reserved) {
    put(v);
  }
  return bytes;
}

inline PrefilterInfo PrefilterFromBytes(const std::array<uint8_t, kPrefilterBlockSize>& bytes) {
  PrefilterInfo info;
  std::size_t at = 0;
  auto get = [&]() {
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      v |= static_cast<uint32_t>(bytes[at++]) << shift;
    }
    return v;
  };
  for (const PrefilterKey& k : kPrefilterKeys) {
    info.*k.field = get();
  }
  for (uint32_t& v : info.reserved) {
    v = get();
  }
  return info;
}

}  // namespace brisk
