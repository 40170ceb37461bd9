/*
 * Derives the picture width and height from a size code, stream mode and TV system, and formats
 * them for display.
 */
#include "record/PictureSize.h"

#include <iterator>

#include "record/EncoderParams.h"

namespace brisk {

bool PictureSizeOf(uint8_t resolution, uint8_t stream, int tvEncodeFormat, PictureSize& out) {
  static constexpr int kWidths[] = {720, 480, 352, 320, 640};
  if (resolution >= std::size(kWidths)) {
    return false;
  }
  const int lines = tvEncodeFormat == kTvPal ? 576 : 480;
  // For example, code 2 on a VCD stream under PAL gives 352 X 288, while the same code on an
  // MPEG-2 stream gives 352 X 576.
  const bool half = resolution == 3 || (resolution == 2 && IsMpeg1Stream(stream));
  out.width = kWidths[resolution];
  out.height = half ? lines / 2 : lines;
  return true;
}

std::string PictureSizeText(uint8_t resolution, uint8_t stream, int tvEncodeFormat) {
  PictureSize size;
  if (!PictureSizeOf(resolution, stream, tvEncodeFormat, size)) {
    return {};
  }
  return std::to_string(size.width) + " X " + std::to_string(size.height);
}

}  // namespace brisk
