#include "filters/colour/TiledConverter.h"

#include "filters/colour/CacheSize.h"
#include "filters/colour/TiledFrameLayout.h"
#include "filters/colour/TiledKernels.h"

namespace brisk {
namespace {

#if defined(__x86_64__)
constexpr bool kSimd = true;
bool Avx2Present() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}
#else
constexpr bool kSimd = false;
bool Avx2Present() {
  return false;
}
#endif

}  // namespace

bool TiledKernelSupported(TiledKernel kernel) {
  switch (kernel) {
    case TiledKernel::kAuto:
    case TiledKernel::kScalar:
      return true;            // the scalar kernel runs everywhere
    case TiledKernel::kSse2:  // part of baseline x86-64
      return kSimd;
    case TiledKernel::kAvx2:
      return Avx2Present();
  }
  return false;
}

TiledKernel BestTiledKernel() {
  if (Avx2Present()) {
    return TiledKernel::kAvx2;
  }
  return kSimd ? TiledKernel::kSse2 : TiledKernel::kScalar;
}

const char* TiledKernelName(TiledKernel kernel) {
  switch (kernel) {
    case TiledKernel::kAuto:
      return "auto";
    case TiledKernel::kScalar:
      return "scalar";
    case TiledKernel::kSse2:
      return "sse2";
    case TiledKernel::kAvx2:
      return "avx2";
  }
  return "?";
}

// Measured at 720 x 576 with a 32 MiB last-level cache: streaming stores
// took 1.3 to 1.6 times as long as cached ones while the frames stayed in
// the cache, and cached stores about twice as long as streaming ones when
// both frames came from memory (they first read each output line).
TiledStores ChooseTiledStores(std::uint32_t width, std::uint32_t height, bool nextReadsAtOnce) {
  // Input 1.5 and output 2 bytes per pixel.
  const std::size_t frameBytes = std::size_t{width} * height * 7 / 2;
  return nextReadsAtOnce && frameBytes <= LastLevelCacheBytes() / 2 ? TiledStores::kCached
                                                                    : TiledStores::kStreaming;
}

std::size_t TiledFrameBytes(std::uint32_t width, std::uint32_t height, std::size_t stride,
                            bool byteSwapped) {
  return TiledFrameLayout(width, height, stride, byteSwapped).RequiredBytes();
}

bool ConvertTiledToYuy2(const std::uint8_t* src, std::size_t srcLength, std::uint32_t width,
                        std::uint32_t height, std::size_t stride, bool byteSwapped,
                        std::uint8_t* dst, std::size_t dstStride) {
  return ConvertTiledToYuy2(TiledKernel::kAuto, TiledStores::kDefault, src, srcLength, width,
                            height, stride, byteSwapped, dst, dstStride);
}

bool ConvertTiledToYuy2(TiledKernel kernel, TiledStores stores, const std::uint8_t* src,
                        std::size_t srcLength, std::uint32_t width, std::uint32_t height,
                        std::size_t stride, bool byteSwapped, std::uint8_t* dst,
                        std::size_t dstStride) {
  const TiledFrameLayout layout(width, height, stride, byteSwapped);
  if (!layout.valid() || src == nullptr || dst == nullptr || dstStride < std::size_t{width} * 2 ||
      srcLength < layout.RequiredBytes() || !TiledKernelSupported(kernel)) {
    return false;
  }
  if (kernel == TiledKernel::kAuto) {
    kernel = BestTiledKernel();
  }
  if (!tiled::ChromaAlignedForSwap(layout)) {
    kernel = TiledKernel::kScalar;  // chroma groups straddle the SIMD loads
  }
  if (stores == TiledStores::kDefault) {
    stores = ChooseTiledStores(width, height, true);
  }
  [[maybe_unused]] const bool streaming = stores == TiledStores::kStreaming;
  switch (kernel) {
#if defined(__x86_64__)
    case TiledKernel::kAvx2:
      tiled::ConvertAvx2(layout, src, dst, dstStride, streaming);
      break;
    case TiledKernel::kSse2:
      tiled::ConvertSse2(layout, src, dst, dstStride, streaming);
      break;
#endif
    default:
      tiled::ConvertScalar(layout, src, dst, dstStride);
      break;
  }
  return true;
}

}  // namespace brisk
