#include "filters/colour/TiledKernels.h"
#include "filters/colour/TiledPrefetch.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

// Only the functions marked BRISK_AVX2 use AVX2, so the rest of the program
// stays baseline x86-64; they run only after the dispatcher has seen that the
// processor has it.
#define BRISK_AVX2 __attribute__((target("avx2")))

namespace brisk::tiled {
namespace {

// Reverses each four-byte group when the input is byte-swapped.
template <bool kSwap>
BRISK_AVX2 inline __m256i Unswap(__m256i v) {
  if constexpr (kSwap) {
    const __m256i reverse = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                             3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    v = _mm256_shuffle_epi8(v, reverse);
  }
  return v;
}

template <bool kStream>
BRISK_AVX2 inline void Store(std::uint8_t* p, __m256i v) {
  if constexpr (kStream) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
}

// One 16-column by 2-row block. The two luma rows of a tile row pair lie
// next to each other, so one load takes both, [Y0 | Y1], and the 16 chroma
// bytes are loaded into both lanes, [C | C]. The in-lane unpacks give
// [Y0 C low | Y1 C low] and [Y0 C high | Y1 C high]; joining the low lanes
// gives the top row's 32 bytes and the high lanes the bottom row's.
template <bool kSwap, bool kStream>
BRISK_AVX2 inline void Block(const std::uint8_t* luma, const std::uint8_t* chroma,
                             std::uint8_t* top, std::uint8_t* bottom) {
  const __m256i y = Unswap<kSwap>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma)));
  const __m256i c = Unswap<kSwap>(
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chroma))));
  const __m256i low = _mm256_unpacklo_epi8(y, c);
  const __m256i high = _mm256_unpackhi_epi8(y, c);
  Store<kStream>(top, _mm256_permute2x128_si256(low, high, 0x20));
  Store<kStream>(bottom, _mm256_permute2x128_si256(low, high, 0x31));
}

// Blocks first to last - 1 of a row pair; tile column c takes its chroma at
// chroma + 256 (c - first).
template <bool kSwap, bool kStream>
BRISK_AVX2 inline void Run(const std::uint8_t* luma, const std::uint8_t* chroma, std::uint8_t* top,
                           std::uint8_t* bottom, std::size_t first, std::size_t last) {
  for (std::size_t c = first; c < last; ++c) {
    Block<kSwap, kStream>(luma + c * 256, chroma + (c - first) * 256, top + c * 32,
                          bottom + c * 32);
  }
}

template <bool kSwap, bool kStream>
BRISK_AVX2 void Frame(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                      std::size_t dstStride) {
  for (std::uint32_t y = 0; y < layout.height(); y += 2) {
    const std::uint8_t* luma = src + layout.LumaRow(y);
    const TiledFrameLayout::ChromaRow chroma = layout.ChromaRowFor(y / 2);
    std::uint8_t* top = dst + std::size_t{y} * dstStride;
    std::uint8_t* bottom = top + dstStride;
    // Streamed frames are the ones that come from memory: their input is
    // asked for ahead. Cached frames' input and output are mostly in the
    // cache already; asking for them ahead made those frames slower.
    if constexpr (kStream) {
      PrefetchNextTileRow(layout, src, y);
    }
    Run<kSwap, kStream>(luma, src + chroma.left, top, bottom, 0, chroma.split);
    Run<kSwap, kStream>(luma, src + chroma.right, top, bottom, chroma.split, layout.tiles());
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

#endif  // __x86_64__
