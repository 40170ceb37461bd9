/*
 * Fills a rectangle of a 4:2:0 frame with one colour.
 */
#include "drivers/virtual/PlanarFrame.h"

#include <algorithm>
#include <cstring>

namespace brisk {

void PlanarFrame::Fill(int x0, int y0, int x1, int y1, uint8_t y, uint8_t u, uint8_t v) const {
  // Coordinates are rounded down to even and clamped to the picture, so chroma covers exactly the
  // luma rectangle. Fill(3, 5, 9, 10) writes luma columns 2 to 7 in rows 4 to 9, and chroma
  // columns 1 to 3 in rows 2 to 4.
  x0 = std::clamp(x0 & ~1, 0, width);
  x1 = std::clamp(x1 & ~1, 0, width);
  y0 = std::clamp(y0 & ~1, 0, height);
  y1 = std::clamp(y1 & ~1, 0, height);
  if (x1 <= x0 || y1 <= y0) {
    return;
  }
  for (int row = y0; row < y1; ++row) {
    std::memset(plane[0] + row * stride[0] + x0, y, static_cast<size_t>(x1 - x0));
  }
  for (int row = y0 / 2; row < y1 / 2; ++row) {
    std::memset(plane[1] + row * stride[1] + x0 / 2, u, static_cast<size_t>((x1 - x0) / 2));
    std::memset(plane[2] + row * stride[2] + x0 / 2, v, static_cast<size_t>((x1 - x0) / 2));
  }
}

}  // namespace brisk
