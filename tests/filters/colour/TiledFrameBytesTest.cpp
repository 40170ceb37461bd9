#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filters/colour/TiledConverter.h"
#include "tests/filters/colour/KernelCases.h"

namespace brisk {
namespace {

using test::AlignedBuffer;
using test::KernelCase;
using test::RandomBytes;
using test::SupportedKernels;

struct Geometry {
  std::uint32_t width;
  std::uint32_t height;
  std::size_t stride;
};

// Full and partial tile rows, the half-tile-row walk (240 lines), odd
// strides, and H x S not a multiple of 4 (chroma plane off the byte-swap
// groups).
const Geometry kGeometries[] = {{16, 2, 16},     {16, 2, 17},     {32, 6, 33},     {48, 36, 56},
                                {64, 48, 64},    {352, 240, 352}, {320, 240, 333}, {720, 576, 720},
                                {720, 480, 736}, {352, 288, 352}};

// A sample of exactly TiledFrameBytes converts (the address sanitizer would
// catch a read past it), its last byte shows in the picture, and one byte
// less is refused without touching the output.
TEST(TiledFrameBytesTest, ExactLengthIsReadToItsLastByteAndOneLessIsRefused) {
  std::uint32_t seed = 100;
  for (const KernelCase& kernel : SupportedKernels()) {
    for (const Geometry& g : kGeometries) {
      for (bool swapped : {false, true}) {
        SCOPED_TRACE(testing::Message() << kernel.Name() << " " << g.width << "x" << g.height
                                        << " S " << g.stride << " swapped " << swapped);
        const std::size_t length = TiledFrameBytes(g.width, g.height, g.stride, swapped);
        ASSERT_GT(length, 0u);
        const std::size_t dstStride = 2 * g.width;
        const std::size_t dstSize = g.height * dstStride;
        auto convert = [&](const std::vector<std::uint8_t>& src, std::size_t srcLength,
                           AlignedBuffer& dst) {
          return ConvertTiledToYuy2(kernel.kernel, kernel.stores, src.data(), srcLength, g.width,
                                    g.height, g.stride, swapped, dst.data(), dstStride);
        };

        std::vector<std::uint8_t> src = RandomBytes(length, seed++);
        AlignedBuffer first(dstSize);
        ASSERT_TRUE(convert(src, src.size(), first));
        src.back() ^= 0xFF;
        AlignedBuffer second(dstSize);
        ASSERT_TRUE(convert(src, src.size(), second));
        EXPECT_NE(first.Bytes(), second.Bytes());

        AlignedBuffer refused(dstSize, 0x5A);
        EXPECT_FALSE(convert(src, src.size() - 1, refused));
        EXPECT_EQ(refused.Bytes(), std::vector<std::uint8_t>(dstSize, 0x5A));
      }
    }
  }
}

TEST(TiledFrameBytesTest, LengthOfTheEncoderFrames) {
  // A frame of 1.5 x H x S bytes is enough whenever the chroma plane is whole.
  EXPECT_EQ(TiledFrameBytes(720, 576, 720, false), 720u * 576 * 3 / 2);
  EXPECT_EQ(TiledFrameBytes(720, 480, 720, true), 720u * 480 * 3 / 2);
  EXPECT_EQ(TiledFrameBytes(16, 2, 16, false), 48u);
  // 240 lines: the half tile row reaches row 8 of the 11th left-hand tile.
  EXPECT_EQ(TiledFrameBytes(352, 240, 352, false), 352u * 240 + 7 * 16 * 352 + 10 * 256 + 144);
  EXPECT_LE(TiledFrameBytes(352, 240, 352, false), 352u * 240 * 3 / 2);
  // Byte-swapped input is read in whole groups of four.
  EXPECT_EQ(TiledFrameBytes(16, 2, 17, false), 34u + 16);
  EXPECT_EQ(TiledFrameBytes(16, 2, 17, true), 52u);
}

TEST(TiledFrameBytesTest, BadGeometryIsRefusedWithoutWriting) {
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t stride;
    std::size_t dstStride;
    bool badLayout;
  };
  const Case cases[] = {
      {"zero width", 0, 2, 16, 64, true},
      {"width not a multiple of 16", 24, 2, 32, 64, true},
      {"zero height", 16, 0, 16, 64, true},
      {"odd height", 16, 3, 16, 64, true},
      {"stride below width", 32, 2, 31, 64, true},
      {"width beyond the limit", 1u << 17, 2, 1u << 17, 1u << 18, true},
      {"stride beyond the limit", 16, 2, std::size_t{1} << 31, 64, true},
      {"output stride below 2 W", 16, 2, 16, 31, false},
  };
  const std::vector<std::uint8_t> src(1 << 12, 1);
  std::vector<std::uint8_t> dst(1 << 12, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TiledFrameBytes(c.width, c.height, c.stride, false) == 0, c.badLayout);
    EXPECT_FALSE(ConvertTiledToYuy2(src.data(), src.size(), c.width, c.height, c.stride, false,
                                    dst.data(), c.dstStride));
  }
  EXPECT_FALSE(ConvertTiledToYuy2(nullptr, src.size(), 16, 2, 16, false, dst.data(), 32));
  EXPECT_FALSE(ConvertTiledToYuy2(src.data(), src.size(), 16, 2, 16, false, nullptr, 32));
  EXPECT_EQ(dst, std::vector<std::uint8_t>(dst.size(), 0x5A));
}

}  // namespace
}  // namespace brisk
