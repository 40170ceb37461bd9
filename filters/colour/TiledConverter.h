#pragma once

#include <cstddef>
#include <cstdint>

namespace brisk {

// Conversion of macroblock-tiled 4:2:0 frames (see TiledFrameLayout) to packed
// YUY2: each output row pair y, y + 1 gets Y(x, y) C(x) and Y(x, y + 1) C(x)
// for x = 0 .. W - 1, both rows sharing chroma row y / 2 (U for even x, V for
// odd x). Bytes between 2 W and the end of each output row are left alone.

// Which implementation converts: the fastest the processor has, or a given one.
enum class TiledKernel { kAuto, kScalar, kSse2, kAvx2 };

// How the SIMD kernels write the output: the built-in choice, through the
// cache, or with non-temporal (streaming) stores. Streaming needs every
// output row aligned to the store width; otherwise cached stores are used.
enum class TiledStores { kDefault, kCached, kStreaming };

// The store mode for frames of width x height. Cached when the next filter
// reads each frame at once and the input and output frames together take at
// most half of the last-level cache, so the frame is still there when it is
// read; streaming otherwise (nobody reads the frame soon, or it would have
// left the cache by then), which spares the memory the reads of output lines
// that cached stores need first. kDefault is the choice for a next filter
// that reads the frame at once, as the filter's renderer does.
TiledStores ChooseTiledStores(std::uint32_t width, std::uint32_t height, bool nextReadsAtOnce);

// True when this processor can run the kernel (kAuto and kScalar always).
bool TiledKernelSupported(TiledKernel kernel);
// The kernel kAuto picks on this processor.
TiledKernel BestTiledKernel();
const char* TiledKernelName(TiledKernel kernel);

// Bytes an input sample of width x height with input stride `stride` must
// hold: the highest byte the conversion reads, plus one. 0 when the geometry
// is invalid (width not a non-zero multiple of 16, height odd or 0, stride
// below width, or beyond 65536 x 65536 / a stride of 2^30).
std::size_t TiledFrameBytes(std::uint32_t width, std::uint32_t height, std::size_t stride,
                            bool byteSwapped);

// Converts one frame from `src` (srcLength bytes) into `dst`, whose rows are
// dstStride bytes apart; dst must hold (height - 1) x dstStride + 2 x width
// bytes and must not overlap src. False, with nothing written, when the
// geometry is invalid, a pointer is null, dstStride < 2 x width, or srcLength
// is below TiledFrameBytes (the sample is too short to hold the frame).
bool ConvertTiledToYuy2(const std::uint8_t* src, std::size_t srcLength, std::uint32_t width,
                        std::uint32_t height, std::size_t stride, bool byteSwapped,
                        std::uint8_t* dst, std::size_t dstStride);

// As above with a chosen kernel and store mode (for tests and measurements);
// also false when the processor cannot run the kernel.
bool ConvertTiledToYuy2(TiledKernel kernel, TiledStores stores, const std::uint8_t* src,
                        std::size_t srcLength, std::uint32_t width, std::uint32_t height,
                        std::size_t stride, bool byteSwapped, std::uint8_t* dst,
                        std::size_t dstStride);

}  // namespace brisk
