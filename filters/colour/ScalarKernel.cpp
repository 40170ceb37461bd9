/*
 * Reference kernel: it fetches every byte through TiledFrameLayout's offset formulas and the
 * Physical mapping, and writes two YUY2 rows per chroma row.
 */
#include "filters/colour/TiledKernels.h"

namespace brisk::tiled {

// The reference: every byte fetched through the layout's per-sample formulas.
void ConvertScalar(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                   std::size_t dstStride) {
  const std::uint32_t width = layout.width();
  // Steps two rows at a time, relying on the even height that a valid layout guarantees.
  for (std::uint32_t y = 0; y < layout.height(); y += 2) {
    std::uint8_t* top = dst + std::size_t{y} * dstStride;
    std::uint8_t* bottom = top + dstStride;
    for (std::uint32_t x = 0; x < width; ++x) {
      // Read once and used for both rows, which share chroma row y / 2.
      const std::uint8_t chroma = src[layout.Physical(layout.ChromaOffset(x, y))];
      top[2 * x] = src[layout.Physical(layout.LumaOffset(x, y))];
      top[2 * x + 1] = chroma;
      bottom[2 * x] = src[layout.Physical(layout.LumaOffset(x, y + 1))];
      bottom[2 * x + 1] = chroma;
    }
  }
}

}  // namespace brisk::tiled
