/*
 * GUID constants for extra video and audio subtypes. Most are built with Guid::FromFourCC from a
 * character code or a wave format tag, and two are given as strings. Next to them are raw wave
 * format tags, and a test that takes the first field back out of a FourCC-style subtype.
 */
#pragma once

#include "graph/Guid.h"

// Media subtypes the components use beyond the framework's own list.
namespace brisk {

inline constexpr Guid MEDIASUBTYPE_UYVY = Guid::FromFourCC(MakeFourCC('U', 'Y', 'V', 'Y'));
inline constexpr Guid MEDIASUBTYPE_NV12 = Guid::FromFourCC(MakeFourCC('N', 'V', '1', '2'));
inline constexpr Guid MEDIASUBTYPE_I420 = Guid::FromFourCC(MakeFourCC('I', '4', '2', '0'));
inline constexpr Guid MEDIASUBTYPE_RGB565 =
    Guid::FromString("{E436EB7B-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_RGB555 =
    Guid::FromString("{E436EB7C-524F-11CE-9F53-0020AF0BA770}");
// These two subtypes are built from wave format tags rather than character codes. The values match
// WAVE_FORMAT_MPEGLAYER3 and WAVE_FORMAT_IEEE_FLOAT below.
inline constexpr Guid MEDIASUBTYPE_MP3 = Guid::FromFourCC(0x55);
inline constexpr Guid MEDIASUBTYPE_IEEE_FLOAT = Guid::FromFourCC(0x03);

inline constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 0x0003;
inline constexpr uint16_t WAVE_FORMAT_MPEG = 0x0050;
inline constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x0055;

// True for {XXXXXXXX-0000-0010-8000-00AA00389B71}; *fourcc gets the first field.
inline bool IsFourCCSubtype(const Guid& subtype, uint32_t* fourcc) {
  // Builds the FourCC template and copies the subtype's first field into it. The comparison
  // therefore succeeds only when every other field matches the template. On false, *fourcc is left
  // untouched.
  Guid base = Guid::FromFourCC(0);
  base.data1 = subtype.data1;
  if (!(base == subtype)) {
    return false;
  }
  *fourcc = subtype.data1;
  return true;
}

}  // namespace brisk
