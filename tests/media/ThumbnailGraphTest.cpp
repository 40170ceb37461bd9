// Thumbnails of real files through the components' media detector: the
// browser's tiles follow in the background, damaged and audio-only files
// keep the default tile, and a stop reaches FFmpeg's reads.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/VideoInfo.h"
#include "media/MediaBrowser.h"
#include "media/ThumbnailCache.h"
#include "tests/components/MediaMaker.h"
#include "tests/media/ThumbnailFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

namespace fs = std::filesystem;
using test::MediaKind;
using test::TempDir;

class ThumbnailGraphTest : public ::testing::Test {
 protected:
  ThumbnailGraphTest() {
    registry_.SetKnownModules({});
    RegisterComponents(registry_);
    cache_ = PrepareThumbnailFolder(data_.path());
  }
  DetectorFactory Factory() {
    return [this] {
      std::shared_ptr<Unknown> detector;
      registry_.CreateInstance(CLSID_MediaDet, &detector);
      return detector;
    };
  }
  bool Make(const std::string& name, MediaKind kind) {
    test::MediaRecipe recipe;
    recipe.kind = kind;
    recipe.frames = 10;
    return test::MakeMedia(videos_.File(name), recipe);
  }

  ClassRegistry registry_;
  TempDir data_;
  TempDir videos_;
  std::string cache_;
};

TEST_F(ThumbnailGraphTest, TilesOfRealVideosFollowAndBadFilesKeepTheDefault) {
  ASSERT_TRUE(Make("Clip.MPG", MediaKind::kMpeg2Program));
  ASSERT_TRUE(Make("movie.avi", MediaKind::kAviMpeg4));
  // Audio only, and a recording cut short before its first picture.
  ASSERT_TRUE(Make("tone.avi", MediaKind::kWav));
  ASSERT_TRUE(Make("whole.mpg", MediaKind::kMpeg2Program));
  fs::copy_file(videos_.File("whole.mpg"), videos_.File("cut.mpg"));
  fs::resize_file(videos_.File("cut.mpg"), 100);
  fs::remove(videos_.File("whole.mpg"));

  EventLoop loop;
  test::RecordingDisplay display;
  std::atomic<int> ended{0};
  MediaBrowser browser(loop, display, cache_, Factory(), {},
                       [&](const ThumbnailPaths&, ThumbnailJobEnd, HRESULT) { ++ended; });
  ASSERT_TRUE(browser.ShowVideos(videos_.path(), ""));
  ASSERT_EQ(browser.tiles().size(), 4u);
  ASSERT_TRUE(test::PumpUntil(
      loop, [&] { return ended == 4 && display.changed.size() == 2; }, 30000))
      << ended << " ended, " << [&] {
           std::string labels;
           for (int i : display.changed) {
             labels += display.drawn[static_cast<size_t>(i)].label + " ";
           }
           return labels;
         }();
  for (const BrowserTile& tile : browser.tiles()) {
    const bool good = tile.label == "Clip" || tile.label == "movie";
    EXPECT_EQ(tile.picture.empty(), !good) << tile.label;
    EXPECT_EQ(fs::exists(ThumbnailPath(cache_, tile.file)), good) << tile.label;
  }
  // A 24-bit bitmap file of the video's full size.
  const std::string bmp = test::ReadFile(cache_ + "/Clip.bmp");
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  BitmapInfoHeader header;
  std::memcpy(&header, bmp.data() + 14, sizeof header);
  EXPECT_EQ(header.biWidth, 160);
  EXPECT_EQ(header.biHeight, 120);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(bmp.size(), 54u + 480u * 120u);
}

TEST_F(ThumbnailGraphTest, AStopReachesTheDetectorsReads) {
  ASSERT_TRUE(Make("clip.mpg", MediaKind::kMpeg2Program));
  const ThumbnailPaths paths{videos_.File("clip.mpg"), cache_ + "/clip.bmp"};
  // Every stop the job asks itself comes before the detector's reads;
  // only FFmpeg's own polling can see the later answers.
  std::atomic<int> asked{0};
  EXPECT_EQ(ThumbnailJob::Make(paths, Factory(), [&] { return ++asked > 3; }), 1);
  EXPECT_GT(asked.load(), 3);
  EXPECT_FALSE(fs::exists(paths.thumbnail));
  EXPECT_EQ(ThumbnailJob::Make(paths, Factory(), [] { return false; }), S_OK);
  EXPECT_TRUE(fs::exists(paths.thumbnail));
}

}  // namespace
}  // namespace brisk
