#include <gtest/gtest.h>

#include <string>

#include "filters/colour/CacheSize.h"
#include "filters/colour/TiledConverter.h"

namespace brisk {
namespace {

TEST(CacheSizeTest, SizeFilesAreReadWithTheirUnits) {
  struct Case {
    std::string text;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"32768K", std::size_t{32} << 20},
      {"1M", std::size_t{1} << 20},
      {"512", 512},
      {"2G", std::size_t{2} << 30},
      {"", 0},
      {"K", 0},
      {"12X", 0},
      {"-4K", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCacheSize(c.text), c.bytes) << '"' << c.text << '"';
  }
}

TEST(CacheSizeTest, TheSystemReportsSomeLastLevelCache) {
  EXPECT_GE(LastLevelCacheBytes(), std::size_t{64} << 10);
}

// Cached stores only when the next filter reads the frame at once and the
// frame fits in half of the last-level cache with room to spare.
TEST(StoreChoiceTest, CachedOnlyForFramesReadAtOnceThatStayInTheCache) {
  const std::size_t cache = LastLevelCacheBytes();
  // A frame of 4096 columns takes 14 KiB a line (input and output).
  const auto rowsFilling = [&](std::size_t bytes) {
    return static_cast<std::uint32_t>(bytes / (4096 * 7 / 2)) & ~1u;
  };
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    bool readAtOnce;
    TiledStores expected;
  };
  const Case cases[] = {
      {"a broadcast frame read by the renderer", 720, 576, true, TiledStores::kCached},
      {"a broadcast frame nobody reads soon", 720, 576, false, TiledStores::kStreaming},
      {"a frame of a quarter of the cache", 4096, rowsFilling(cache / 4), true,
       TiledStores::kCached},
      {"a frame of the whole cache", 4096, rowsFilling(cache), true, TiledStores::kStreaming},
      {"a tiny frame nobody reads soon", 16, 2, false, TiledStores::kStreaming},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseTiledStores(c.width, c.height, c.readAtOnce), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace brisk
