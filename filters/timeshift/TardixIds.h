#pragma once

#include "graph/Guid.h"

namespace brisk {

inline constexpr Guid CLSID_Tardix = Guid::FromString("{0410FD12-9320-48B2-9EC5-0FB976127A4B}");
inline constexpr Guid CLSID_TardixProperties =
    Guid::FromString("{893A5F75-8D17-451C-8F4F-8F8E54163A21}");

// The marker interface callers use to recognise the time-shift filter.
class ITardix {
 public:
  static constexpr Guid kIid = Guid::FromString("{998A8F8F-6168-4A25-A32F-BA4D8EB60084}");
  virtual ~ITardix() = default;
};

// Buffer geometry of the pull side.
inline constexpr int32_t kTardixReadBuffers = 32;
inline constexpr int32_t kTardixReadBufferSize = 0x20000;  // 128 KiB
// The "file" length the pull side reports: 214 * 2^32 + 2^31 bytes.
inline constexpr int64_t kTardixStreamLength = 921'270'484'992;
// Encoder property written when the graph leaves the running state.
inline constexpr uint32_t kEncoderPauseProperty = 41;

}  // namespace brisk
