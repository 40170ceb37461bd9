#include <immintrin.h>

#include <cstdint>

#include "filters/colour/TiledKernels.h"

// Only the functions marked kAvx2 use AVX2, so the rest of the program stays
// baseline x86-64; they run only after the dispatcher has seen the processor
// support it.
#define BRISK_AVX2 __attribute__((target("avx2")))

namespace brisk::tiled {
namespace {

// Loads 16 bytes as [q0 q0 | q1 q1], so that an in-lane unpack of the low
// halves yields 16 output pixels in order across both lanes.
template <bool kSwap>
BRISK_AVX2 inline __m256i LoadSpread(const std::uint8_t* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if constexpr (kSwap) {
    const __m128i reverse = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    v = _mm_shuffle_epi8(v, reverse);
  }
  return _mm256_permute4x64_epi64(_mm256_castsi128_si256(v), 0x50);
}

template <bool kStream>
BRISK_AVX2 inline void Store(std::uint8_t* p, __m256i v) {
  if constexpr (kStream) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
}

template <bool kSwap, bool kStream>
BRISK_AVX2 inline void Block(const std::uint8_t* luma, const std::uint8_t* chroma,
                             std::uint8_t* top, std::uint8_t* bottom) {
  const __m256i c = LoadSpread<kSwap>(chroma);
  Store<kStream>(top, _mm256_unpacklo_epi8(LoadSpread<kSwap>(luma), c));
  Store<kStream>(bottom, _mm256_unpacklo_epi8(LoadSpread<kSwap>(luma + 16), c));
}

template <bool kSwap, bool kStream>
BRISK_AVX2 void Frame(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                      std::size_t dstStride) {
  const std::size_t tiles = layout.tiles();
  for (std::uint32_t y = 0; y < layout.height(); y += 2) {
    const std::uint8_t* luma = src + layout.LumaRow(y);
    const TiledFrameLayout::ChromaRow chroma = layout.ChromaRowFor(y / 2);
    std::uint8_t* top = dst + std::size_t{y} * dstStride;
    std::uint8_t* bottom = top + dstStride;
    const std::uint8_t* left = src + chroma.left;
    std::size_t c = 0;
    for (; c < chroma.split; ++c) {
      Block<kSwap, kStream>(luma + c * 256, left + c * 256, top + c * 32, bottom + c * 32);
    }
    const std::uint8_t* right = src + chroma.right;
    for (; c < tiles; ++c) {
      Block<kSwap, kStream>(luma + c * 256, right + (c - chroma.split) * 256, top + c * 32,
                            bottom + c * 32);
    }
  }
  if constexpr (kStream) {
    _mm_sfence();
  }
}

}  // namespace

BRISK_AVX2 void ConvertAvx2(const TiledFrameLayout& layout, const std::uint8_t* src,
                            std::uint8_t* dst, std::size_t dstStride, bool streaming) {
  const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % 32 == 0 && dstStride % 32 == 0;
  const bool stream = streaming && aligned;
  if (layout.byteSwapped()) {
    stream ? Frame<true, true>(layout, src, dst, dstStride)
           : Frame<true, false>(layout, src, dst, dstStride);
  } else {
    stream ? Frame<false, true>(layout, src, dst, dstStride)
           : Frame<false, false>(layout, src, dst, dstStride);
  }
}

}  // namespace brisk::tiled
