#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "record/EncoderParams.h"

namespace brisk {

// Capture modes, the first field of a record format.
inline constexpr int32_t kKindPreview = 1;
inline constexpr int32_t kKindMpeg1 = 3;
inline constexpr int32_t kKindVcd = 4;
inline constexpr int32_t kKindMpeg2 = 5;
inline constexpr int32_t kKindSvcd = 6;
inline constexpr int32_t kKindDvd = 7;
inline constexpr int32_t kKindHidvd = 8;
inline constexpr int32_t kKindAvi = 9;  // MPEG-4 AVI made in software
inline constexpr int32_t kKindCustom = 12;

inline constexpr std::size_t kMaxRecordFormats = 20;
inline constexpr std::size_t kBuiltInFormatCount = 7;
inline constexpr std::size_t kMaxFormatNameLength = 259;

// A named set of encoder parameters; the format list holds up to 20 of them.
struct RecordFormat {
  int32_t FormatKind = 0;
  EncoderParams params;
  std::string FormatName;  // unique within the list, at most 259 bytes

  bool operator==(const RecordFormat&) const = default;
};

}  // namespace brisk
