#pragma once

#if defined(__x86_64__)

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "filters/colour/TiledFrameLayout.h"

namespace brisk::tiled {

// Asks for the input of the next tile row while this one is converted, so
// that a frame coming from memory does not wait for its lines. A row pair
// reads 32 bytes of every tile, 256 bytes apart, which the processor's own
// prefetcher does not follow; but a tile row's tiles lie one after another,
// so each row pair asks for the next slice of the next tile row in the order
// it lies in memory: an eighth of the next luma tile row (a tile row spans 8
// row pairs) and a sixteenth of the next chroma tile row (16 row pairs).
// Addresses are integers: a hint past the end of the frame is ignored, and
// nothing is read. Both are always inlined: the compiler sees a function of
// nothing but prefetches as one without effects, and drops calls to it.
[[gnu::always_inline]] inline void PrefetchLines(std::uintptr_t from, std::size_t bytes) {
  for (std::uintptr_t at = from & ~std::uintptr_t{63}; at < from + bytes; at += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
  }
}

[[gnu::always_inline]] inline void PrefetchNextTileRow(const TiledFrameLayout& layout,
                                                       const std::uint8_t* src, std::uint32_t y) {
  const auto base = reinterpret_cast<std::uintptr_t>(src);
  const std::size_t tileRowBytes = std::size_t{16} * layout.width();  // the tiles of a tile row
  const std::size_t tileRowStride = 16 * layout.stride();
  const std::uint32_t lumaRow = y / 16 + 1;
  if (lumaRow * 16 < layout.height()) {
    const std::size_t slice = tileRowBytes / 8;
    PrefetchLines(base + lumaRow * tileRowStride + (y % 16) / 2 * slice, slice);
  }
  const std::uint32_t chromaRow = y / 32 + 1;
  if (chromaRow * 16 < layout.height() / 2) {
    const std::size_t slice = tileRowBytes / 16;
    PrefetchLines(base + std::size_t{layout.height()} * layout.stride() +
                      chromaRow * tileRowStride + (y % 32) / 2 * slice,
                  slice);
  }
}

}  // namespace brisk::tiled

#endif  // __x86_64__
