/*
 * Maps the encoder's standard and size code to a picture size, with the MPEG-1 setting choosing
 * half or full height for the 352 and 320 widths.
 */
#include "filters/colour/HuevaneIds.h"

namespace brisk {

bool ChooseFrameSize(int32_t standard, int32_t sizeCode, int32_t streamType, int32_t setting,
                     int32_t* width, int32_t* height) {
  if (standard != 0 && standard != 1) {
    return false;
  }
  const int32_t full = standard == 1 ? 576 : 480;
  const int32_t half = standard == 1 ? 288 : 240;
  const bool mpeg1 = streamType == 2 || streamType == 11;
  switch (sizeCode) {
    case 0:
      *width = 720;
      *height = full;
      return true;
    case 1:
      *width = 480;
      *height = full;
      return true;
    case 2:
      *width = 352;
      *height = mpeg1 && setting == 0 ? half : full;
      return true;
    case 3:
      *width = 320;
      *height = setting != 0 ? full : half;
      return true;
    case 4:
      *width = 640;
      *height = full;
      return true;
    default:
      return false;
  }
}

}  // namespace brisk
