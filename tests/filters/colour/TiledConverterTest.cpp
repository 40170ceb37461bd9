#include "filters/colour/TiledConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/filters/colour/KernelCases.h"

namespace brisk {
namespace {

using test::AlignedBuffer;
using test::KernelCase;
using test::RandomBytes;
using test::SupportedKernels;

constexpr std::uint8_t kUntouched = 0xA5;

// The encoder's layout, worked out here apart from the library: the offset of
// the byte that luma (x, y), or the chroma it is paired with, comes from.
std::size_t LumaAt(std::size_t s, std::size_t x, std::size_t y) {
  return (y / 16) * 16 * s + (x / 16) * 256 + (y % 16) * 16 + x % 16;
}

std::size_t ChromaAt(std::size_t w, std::size_t h, std::size_t s, std::size_t x, std::size_t y) {
  std::size_t r = y / 2;
  std::size_t tileRow = r / 16;
  std::size_t row = r % 16;
  std::size_t column = x / 16;
  const bool halfFilledLast = (h / 2) % 16 == 8 && (h / 32) % 2 == 1 && tileRow == (h / 2) / 16;
  if (halfFilledLast) {
    const bool rightHalf = column >= w / 32;
    column = rightHalf ? column - w / 32 : column;
    row = row == 0 ? (rightHalf ? 1 : 0) : row + 1;
  }
  return h * s + tileRow * 16 * s + column * 256 + row * 16 + x % 16;
}

// The expected output buffer: converted pixels, padding left as it was.
std::vector<std::uint8_t> Expected(const std::vector<std::uint8_t>& src, std::size_t w,
                                   std::size_t h, std::size_t s, bool swapped,
                                   std::vector<std::uint8_t> dst, std::size_t dstOffset,
                                   std::size_t dstStride) {
  auto in = [&](std::size_t offset) { return src.at(swapped ? offset ^ 3 : offset); };
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      std::uint8_t* out = &dst.at(dstOffset + y * dstStride + 2 * x);
      out[0] = in(LumaAt(s, x, y));
      out[1] = in(ChromaAt(w, h, s, x, y));
    }
  }
  return dst;
}

class KernelTest : public testing::TestWithParam<KernelCase> {
 protected:
  // Converts src into a fresh buffer of exactly the rows needed, pre-filled
  // with kUntouched.
  std::vector<std::uint8_t> Convert(const std::vector<std::uint8_t>& src, std::uint32_t w,
                                    std::uint32_t h, std::size_t s, bool swapped,
                                    std::size_t dstStride) {
    AlignedBuffer dst((h - 1) * dstStride + 2 * w, kUntouched);
    EXPECT_TRUE(ConvertTiledToYuy2(GetParam().kernel, GetParam().stores, src.data(), src.size(), w,
                                   h, s, swapped, dst.data(), dstStride));
    return dst.Bytes();
  }
};

TEST_P(KernelTest, SixteenByTwoFrameInterleavesLumaRowsWithSharedChroma) {
  std::vector<std::uint8_t> src(48);
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = static_cast<std::uint8_t>(i);
  }
  const std::vector<std::uint8_t> out = Convert(src, 16, 2, 16, false, 40);
  for (std::size_t x = 0; x < 16; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(out[2 * x], x);            // row 0 luma from byte 0
    EXPECT_EQ(out[2 * x + 1], 32 + x);   // chroma from byte 2 x 16
    EXPECT_EQ(out[40 + 2 * x], 16 + x);  // row 1 luma from byte 16
    EXPECT_EQ(out[40 + 2 * x + 1], 32 + x);
  }
  for (std::size_t i = 32; i < 40; ++i) {
    EXPECT_EQ(out[i], kUntouched);  // the row's padding
  }
}

TEST_P(KernelTest, ByteSwappedGroupsAreReversed) {
  std::vector<std::uint8_t> src(48);
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = static_cast<std::uint8_t>(i);
  }
  const std::vector<std::uint8_t> out = Convert(src, 16, 2, 16, true, 32);
  const std::uint8_t lumaRow0[] = {3, 2, 1, 0, 7, 6, 5, 4};
  const std::uint8_t chroma[] = {35, 34, 33, 32, 39, 38, 37, 36};
  for (std::size_t x = 0; x < 8; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(out[2 * x], lumaRow0[x]);
    EXPECT_EQ(out[2 * x + 1], chroma[x]);
    EXPECT_EQ(out[32 + 2 * x], lumaRow0[x] + 16);
    EXPECT_EQ(out[32 + 2 * x + 1], chroma[x]);
  }
}

// A frame of three partly filled luma tile rows and two chroma tile rows, the
// second holding two rows: the general walk, no special last tile row.
TEST_P(KernelTest, MultiTileFrameFollowsTheTileFormula) {
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    const std::uint32_t w = 48, h = 36;
    const std::size_t s = 56;
    const std::vector<std::uint8_t> src = RandomBytes(TiledFrameBytes(w, h, s, swapped), 7);
    const std::vector<std::uint8_t> out = Convert(src, w, h, s, swapped, 2 * w);
    EXPECT_EQ(out, Expected(src, w, h, s, swapped,
                            std::vector<std::uint8_t>(out.size(), kUntouched), 0, 2 * w));
  }
}

// 64 x 48: the second chroma tile row is half filled and 48 div 32 is odd, so
// that tile row is packed into the two left-hand tiles. Chroma bytes hold
// 100 x tile row + 16 x tile column + row in tile.
TEST_P(KernelTest, HalfFilledLastTileRowTakesChromaFromLeftHandTiles) {
  const std::uint32_t w = 64, h = 48;
  const std::size_t s = 64;
  std::vector<std::uint8_t> src(TiledFrameBytes(w, h, s, false), 0);
  ASSERT_EQ(src.size(), 48u * 64 + 16u * 64 + 256 + 9 * 16);  // up to row 8 of tile 1
  for (std::size_t i = h * s; i < src.size(); ++i) {
    const std::size_t offset = i - h * s;
    src[i] = static_cast<std::uint8_t>(100 * (offset / (16 * s)) + 16 * (offset % (16 * s) / 256) +
                                       offset % 256 / 16);
  }
  const std::vector<std::uint8_t> out = Convert(src, w, h, s, false, 2 * w);
  // Row pair 16 + k, tile columns 0 to 3.
  const std::uint8_t lastTileRow[8][4] = {
      {100, 116, 101, 117}, {102, 118, 102, 118}, {103, 119, 103, 119}, {104, 120, 104, 120},
      {105, 121, 105, 121}, {106, 122, 106, 122}, {107, 123, 107, 123}, {108, 124, 108, 124}};
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; x += 2) {
      const std::size_t pair = y / 2, column = x / 16;
      const std::uint8_t want = pair < 16 ? static_cast<std::uint8_t>(16 * column + pair)
                                          : lastTileRow[pair - 16][column];
      ASSERT_EQ(out[y * 2 * w + 2 * x + 1], want) << "x " << x << " y " << y;
    }
  }
}

// A half-filled last tile row with H div 32 even keeps the general walk.
TEST_P(KernelTest, HalfFilledLastTileRowWithEvenTileRowCountIsPlain) {
  const std::uint32_t w = 64, h = 16;
  const std::size_t s = 64;
  const std::vector<std::uint8_t> src = RandomBytes(TiledFrameBytes(w, h, s, false), 11);
  ASSERT_EQ(src.size(), 16u * 64 + 3 * 256 + 7 * 16 + 16);
  const std::vector<std::uint8_t> out = Convert(src, w, h, s, false, 2 * w);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      ASSERT_EQ(out[y * 2 * w + 2 * x + 1], src[h * s + (x / 16) * 256 + (y / 2) * 16 + x % 16]);
    }
  }
}

// The scalar kernel and the automatic choice run on every processor, so the
// filter converts (and the table above always runs) even without SIMD.
TEST(TiledKernelTest, ScalarAndAutoAreAlwaysAvailable) {
  EXPECT_TRUE(TiledKernelSupported(TiledKernel::kScalar));
  EXPECT_TRUE(TiledKernelSupported(TiledKernel::kAuto));
  EXPECT_TRUE(TiledKernelSupported(BestTiledKernel()));
  const std::vector<KernelCase> kernels = SupportedKernels();
  EXPECT_TRUE(std::any_of(kernels.begin(), kernels.end(),
                          [](const KernelCase& c) { return c.kernel == TiledKernel::kScalar; }));
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest, testing::ValuesIn(SupportedKernels()),
                         [](const testing::TestParamInfo<KernelCase>& param) {
                           std::string name = param.param.Name();
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

struct FrameSize {
  std::uint32_t width;
  std::uint32_t height;
};

// Every size the encoder produces, both byte orders, with plain and wide
// strides and output rows that are not aligned for streaming stores: every
// kernel gives the bytes the layout describes and leaves the row padding.
TEST(TiledConverterTest, EveryEncoderSizeMatchesTheLayoutInEveryKernel) {
  const FrameSize sizes[] = {{720, 480}, {480, 480}, {352, 480}, {320, 480}, {640, 480},
                             {720, 576}, {480, 576}, {352, 576}, {320, 576}, {640, 576},
                             {352, 240}, {320, 240}, {352, 288}, {320, 288}};
  struct Strides {
    std::size_t extraIn;
    std::size_t extraOut;
    std::size_t dstOffset;
  };
  const Strides strides[] = {{0, 0, 0}, {40, 64, 0}, {37, 6, 1}};
  std::uint32_t seed = 1;
  for (const FrameSize& size : sizes) {
    for (bool swapped : {false, true}) {
      for (const Strides& extra : strides) {
        SCOPED_TRACE(testing::Message()
                     << size.width << "x" << size.height << " swapped " << swapped << " +"
                     << extra.extraIn << " +" << extra.extraOut << " @" << extra.dstOffset);
        const std::size_t s = size.width + extra.extraIn;
        const std::size_t dstStride = 2 * size.width + extra.extraOut;
        const std::size_t dstSize =
            extra.dstOffset + (size.height - 1) * dstStride + 2 * size.width;
        const std::vector<std::uint8_t> src =
            RandomBytes(TiledFrameBytes(size.width, size.height, s, swapped), seed++);
        const std::vector<std::uint8_t> expected =
            Expected(src, size.width, size.height, s, swapped,
                     std::vector<std::uint8_t>(dstSize, kUntouched), extra.dstOffset, dstStride);
        for (const KernelCase& kernel : SupportedKernels()) {
          SCOPED_TRACE(kernel.Name());
          AlignedBuffer dst(dstSize, kUntouched);
          ASSERT_TRUE(ConvertTiledToYuy2(kernel.kernel, kernel.stores, src.data(), src.size(),
                                         size.width, size.height, s, swapped,
                                         dst.data() + extra.dstOffset, dstStride));
          ASSERT_TRUE(dst.Bytes() == expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace brisk
