#include "filters/colour/TiledKernels.h"
#include "filters/colour/TiledPrefetch.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstdint>

namespace brisk::tiled {
namespace {

// Reverses the bytes of each 32-bit group: swap the bytes of each 16-bit word,
// then the words of each group.
inline __m128i ReverseGroups(__m128i v) {
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  v = _mm_shufflelo_epi16(v, 0xB1);
  return _mm_shufflehi_epi16(v, 0xB1);
}

template <bool kSwap>
inline __m128i Load(const std::uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return kSwap ? ReverseGroups(v) : v;
}

template <bool kStream>
inline void Store(std::uint8_t* p, __m128i v) {
  if constexpr (kStream) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
}

// One 16-column by 2-row block: 16 luma bytes of each row and the 16 chroma
// bytes they share give 32 output bytes in each row.
template <bool kSwap, bool kStream>
inline void Block(const std::uint8_t* luma, const std::uint8_t* chroma, std::uint8_t* top,
                  std::uint8_t* bottom) {
  const __m128i y0 = Load<kSwap>(luma);
  const __m128i y1 = Load<kSwap>(luma + 16);
  const __m128i c = Load<kSwap>(chroma);
  Store<kStream>(top, _mm_unpacklo_epi8(y0, c));
  Store<kStream>(top + 16, _mm_unpackhi_epi8(y0, c));
  Store<kStream>(bottom, _mm_unpacklo_epi8(y1, c));
  Store<kStream>(bottom + 16, _mm_unpackhi_epi8(y1, c));
}

// Blocks first to last - 1 of a row pair; tile column c takes its chroma at
// chroma + 256 (c - first).
template <bool kSwap, bool kStream>
inline void Run(const std::uint8_t* luma, const std::uint8_t* chroma, std::uint8_t* top,
                std::uint8_t* bottom, std::size_t first, std::size_t last) {
  for (std::size_t c = first; c < last; ++c) {
    Block<kSwap, kStream>(luma + c * 256, chroma + (c - first) * 256, top + c * 32,
                          bottom + c * 32);
  }
}

template <bool kSwap, bool kStream>
void Frame(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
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
    _mm_sfence();  // streamed rows are visible to whoever reads the frame next
  }
}

}  // namespace

void ConvertSse2(const TiledFrameLayout& layout, const std::uint8_t* src, std::uint8_t* dst,
                 std::size_t dstStride, bool streaming) {
  const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % 16 == 0 && dstStride % 16 == 0;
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
