#pragma once

#include <cstdint>

namespace brisk {

// A 4:2:0 picture in three planes (Y, U, V), chroma at half width and height.
struct PlanarFrame {
  uint8_t* plane[3] = {};
  int stride[3] = {};
  int width = 0;
  int height = 0;

  // Fills the rectangle [x0, x1) x [y0, y1) (luma coordinates, even) with one
  // colour.
  void Fill(int x0, int y0, int x1, int y1, uint8_t y, uint8_t u, uint8_t v) const;
};

}  // namespace brisk
