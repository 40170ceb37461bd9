#pragma once

#include <cstdint>
#include <string>

namespace brisk {

// The analogue video standard flags and their names ("PAL_I" 0x100).
struct VideoStandardName {
  int32_t flag;
  const char* name;
};

inline constexpr VideoStandardName kVideoStandards[] = {
    {0x1, "NTSC_M"},      {0x2, "NTSC_M_J"},     {0x4, "NTSC_433"},    {0x10, "PAL_B"},
    {0x20, "PAL_D"},      {0x80, "PAL_H"},       {0x100, "PAL_I"},     {0x200, "PAL_M"},
    {0x400, "PAL_N"},     {0x800, "PAL_60"},     {0x1000, "SECAM_B"},  {0x2000, "SECAM_D"},
    {0x4000, "SECAM_G"},  {0x8000, "SECAM_H"},   {0x10000, "SECAM_K"}, {0x20000, "SECAM_K1"},
    {0x40000, "SECAM_L"}, {0x80000, "SECAM_L1"},
};

// The name of one standard flag, or empty.
std::string VideoStandardText(int32_t flag);
// The analogue video standard of a country code: 1 ("NTSC_M") for codes the
// map does not hold.
int CountryStandard(int country);

}  // namespace brisk
