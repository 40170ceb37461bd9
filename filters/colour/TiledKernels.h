#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/colour/TiledFrameLayout.h"

namespace brisk::tiled {

// The conversion loops behind ConvertTiledToYuy2. They trust their arguments:
// the geometry is valid, src holds layout.RequiredBytes() bytes and dst its
// rows. The SIMD kernels also need the chroma plane four-byte aligned within
// the sample when the layout is byte-swapped (ChromaAlignedForSwap).

void ConvertScalar(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                   std::size_t dstStride);
void ConvertSse2(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                 std::size_t dstStride, bool streaming);
void ConvertAvx2(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                 std::size_t dstStride, bool streaming);

// The SIMD kernels reverse four-byte groups inside each 16-byte load, which
// holds only when every load starts on a group boundary. Luma loads always
// do; chroma loads do when H x S is a multiple of 4.
inline bool ChromaAlignedForSwap(const TiledFrameLayout& layout) {
  return !layout.byteSwapped() || (std::size_t{layout.height()} * layout.stride()) % 4 == 0;
}

}  // namespace brisk::tiled
