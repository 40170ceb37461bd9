#pragma once

#include <cstdint>

#include "graph/Guid.h"
#include "graph/Result.h"

namespace brisk {

inline constexpr Guid CLSID_YUYVConvert =
    Guid::FromString("{32EDFAC2-2540-11D6-919F-00A0CCA0F7C6}");
inline constexpr Guid CLSID_MPEG1Properties =
    Guid::FromString("{3230DB19-7166-4450-9A06-26AE850C1644}");
inline constexpr const char* kYUYVConvertName = "Derovori Zaver Uvuvor Uvaravovo";

// Whether the small MPEG-1 sizes come with both fields (non-zero) or only
// the top field (0).
class IMPEG1Setting {
 public:
  static constexpr Guid kIid = Guid::FromString("{C9A9614D-FDA4-4D0D-82C6-89154F92A3F8}");
  virtual ~IMPEG1Setting() = default;
  virtual HRESULT get_MPEG1Setting(int32_t* setting) = 0;
  virtual HRESULT put_MPEG1Setting(int32_t setting) = 0;
  // Applies the setting: the output takes 352 x 480 or 240 and reconnects.
  virtual HRESULT ReconnectedPin() = 0;
};

// The frame size for the encoder's standard (0: 480-line, 1: 576-line),
// size code, stream type and the MPEG-1 setting; false for a combination
// the table does not hold (the caller keeps its size).
bool ChooseFrameSize(int32_t standard, int32_t sizeCode, int32_t streamType, int32_t setting,
                     int32_t* width, int32_t* height);

}  // namespace brisk
