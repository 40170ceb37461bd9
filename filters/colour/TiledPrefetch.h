#pragma once

#if defined(__x86_64__)

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "filters/colour/TiledFrameLayout.h"

namespace brisk::tiled {

// The input lines that the row pair one tile row further down will read,
// asked for while this row pair is converted, so that a frame coming from
// memory does not wait for each line. A row pair reads 32 bytes of every
// tile: the lines of a tile row lie 256 bytes apart, across pages, which the
// processor's own prefetcher does not follow, and a new set starts every
// fourth luma row (every eighth for chroma). Addresses are integers (0 for
// none): a hint past the end of the frame is ignored, and nothing is read.
struct Ahead {
  std::uintptr_t luma = 0;         // tile column c at luma + 256 c
  std::uintptr_t chromaLeft = 0;   // tile columns [0, split) at chromaLeft + 256 c
  std::uintptr_t chromaRight = 0;  // the others at chromaRight + 256 (c - split)
};

inline Ahead NextTileRow(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint32_t y) {
  Ahead ahead;
  const auto base = reinterpret_cast<std::uintptr_t>(src);
  if (y % 4 == 0 && y + 16 < layout.height()) {
    ahead.luma = base + layout.LumaRow(y + 16);
  }
  if (y % 8 == 0 && y + 32 < layout.height()) {
    const TiledFrameLayout::ChromaRow chroma = layout.ChromaRowFor(y / 2 + 16);
    ahead.chromaLeft = base + chroma.left;
    ahead.chromaRight = base + chroma.right;
  }
  return ahead;
}

inline void Prefetch(std::uintptr_t at) {
  _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
}

// One tile column's share: c counts from 0, chromaIndex from the run's start.
inline void PrefetchColumn(std::uintptr_t luma, std::uintptr_t chroma, std::size_t c,
                           std::size_t chromaIndex) {
  if (luma != 0) {
    Prefetch(luma + c * 256);
  }
  if (chroma != 0) {
    Prefetch(chroma + chromaIndex * 256);
  }
}

}  // namespace brisk::tiled

#endif  // __x86_64__
