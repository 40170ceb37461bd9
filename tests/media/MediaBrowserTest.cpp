// The browser's classification, listings, thumbnail names and cache folder,
// and the list model over a scripted media detector.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/FolderListing.h"
#include "media/MediaBrowser.h"
#include "media/MediaExtensions.h"
#include "media/ThumbnailCache.h"
#include "tests/media/ThumbnailFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Each case checks both sets, so a picture extension must not also count as a video. Case is
// ignored and one leading dot is allowed. "jpeg", an empty string, a bare dot, a name with an
// inner dot and a doubled dot match neither set.
TEST(MediaExtensionsTest, SetsIgnoreCaseAndALeadingDot) {
  struct Case {
    const char* extension;
    bool picture;
    bool video;
  };
  const Case cases[] = {
      {"bmp", true, false}, {".JPG", true, false}, {"Gif", true, false},    {"ico", true, false},
      {"avi", false, true}, {".MPG", false, true}, {"jpeg", false, false},  {"wav", false, false},
      {"", false, false},   {".", false, false},   {"a.mpg", false, false}, {"..mpg", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPictureExtension(c.extension), c.picture) << c.extension;
    EXPECT_EQ(IsVideoExtension(c.extension), c.video) << c.extension;
  }
}

// The two names split a multi-dot file differently. The label drops only the last extension, but
// the thumbnail keeps the name up to its first dot, so "a.b.mpg" gives label "a.b" and thumbnail
// "a.bmp". A dot in the folder ("/v.d/plain") is ignored, and a name without an extension just
// gains ".bmp".
TEST(MediaExtensionsTest, LabelsAndThumbnailNames) {
  struct Case {
    const char* path;
    const char* label;
    const char* thumbnail;
  };
  const Case cases[] = {
      {"/v/Clip.MPG", "Clip", "Clip.bmp"},
      {"/v/a.b.mpg", "a.b", "a.bmp"},
      {"/v.d/plain", "plain", "plain.bmp"},
      {"News_0101_200000.mpg", "News_0101_200000", "News_0101_200000.bmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileLabel(c.path), c.label) << c.path;
    EXPECT_EQ(ThumbnailName(c.path), c.thumbnail) << c.path;
  }
  // ThumbnailPath joins the cache folder and the ThumbnailName result with one slash.
  EXPECT_EQ(ThumbnailPath("/cache", "/v/a.b.mpg"), "/cache/a.bmp");
}

// The returned path is the folder actually made. Missing parents ("deep/er") are created along the
// way. When the data path is a regular file, the same folder name is made under the system
// temporary directory instead.
TEST(ThumbnailCacheTest, MadeInTheDataFolderLevelByLevelElseInTheTemporaryFolder) {
  TempDir dir;
  const std::string data = dir.File("deep/er/data");
  EXPECT_EQ(PrepareThumbnailFolder(data), data + "/Mervo_Image_Tmp");
  EXPECT_TRUE(fs::is_directory(data + "/Mervo_Image_Tmp"));

  // A data folder that cannot hold folders (a file stands in the way).
  WriteFile(dir.File("blocked"), "x");
  // "blocked" is a file, so no folder can be created beneath it and the fallback is taken.
  const std::string fallback = PrepareThumbnailFolder(dir.File("blocked"));
  EXPECT_EQ(fallback, (fs::temp_directory_path() / "Mervo_Image_Tmp").string());
  EXPECT_TRUE(fs::is_directory(fallback));
}

// A folder with the files named, each a few bytes.
void Fill(const TempDir& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    WriteFile(dir.File(name), "data");
  }
}

// Listing order is not asserted, so results are sorted before comparing. The expected lists are in
// byte order, with upper case first, so "Clip.MPG" precedes "a.b.mpg".
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The folder holds decoys. "photo.jpeg" and "song.mp3" are in neither set, "x.mpgx" only begins
// with a video extension and "noext" has none.
TEST(FolderListingTest, FiltersOfVideosAndPictures) {
  TempDir dir;
  Fill(dir, {"Clip.MPG", "a.b.mpg", "movie.avi", "photo.jpeg", "Photo.JPG", "pic.bmp", "icon.ico",
             "song.mp3", "noext", "x.mpgx"});
  // A directory with a video name must stay out of the video list.
  fs::create_directory(dir.File("folder.mpg"));
  // The link points at a real video, and the expectations list it like a plain file.
  fs::create_symlink(dir.File("movie.avi"), dir.File("link.avi"));
  struct Case {
    bool videos;
    const char* filter;
    std::vector<std::string> names;
  };
  // An empty filter gives every file of the kind, and a filter of that kind narrows the list,
  // ignoring case and a leading dot. A filter not of the video kind ("jpg") falls back to every
  // video. For pictures, a filter outside the picture set ("jpeg", "mpg") gives nothing.
  const Case cases[] = {
      {true, "", {"Clip.MPG", "a.b.mpg", "link.avi", "movie.avi"}},
      {true, "mpg", {"Clip.MPG", "a.b.mpg"}},
      {true, ".AVI", {"link.avi", "movie.avi"}},
      // Not a video extension: every video.
      {true, "jpg", {"Clip.MPG", "a.b.mpg", "link.avi", "movie.avi"}},
      {false, "", {"Photo.JPG", "icon.ico", "pic.bmp"}},
      {false, "jpg", {"Photo.JPG"}},
      {false, "jpeg", {}},
      {false, "mpg", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    // The video listing gets the folder with a trailing slash and the picture listing without, so
    // both spellings of a folder must work.
    ASSERT_TRUE(c.videos ? ListVideoFiles(dir.path() + "/", c.filter, &names)
                         : ListPictureFiles(dir.path(), c.filter, &names))
        << c.filter;
    EXPECT_EQ(Sorted(names), c.names) << (c.videos ? "videos " : "pictures ") << c.filter;
  }
  // The list starts with "stale" to show that a failed listing empties the output rather than
  // leaving old entries.
  std::vector<std::string> names{"stale"};
  EXPECT_FALSE(ListVideoFiles(dir.File("missing"), "", &names));
  EXPECT_TRUE(names.empty());
  // A file path in place of a folder fails too.
  EXPECT_FALSE(ListPictureFiles(dir.File("pic.bmp"), "", &names));
}

// Each test gets its own data folder, whose cache is prepared in SetUp, and a separate video
// folder. The script is shared with the fake factory, so a test can change it after the browser
// exists and read what it wrote.
class MediaBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache = PrepareThumbnailFolder(data.path());
    script->streams = {MEDIATYPE_Video};
  }
  // Called only after a test has filled its folders and set the script. The browser takes the
  // loop, display, cache folder and a factory over the script when it is built.
  std::unique_ptr<MediaBrowser> MakeBrowser() {
    return std::make_unique<MediaBrowser>(loop, display, cache, test::FakeFactory(script));
  }

  TempDir data;
  TempDir videos;
  std::string cache;
  EventLoop loop;
  test::RecordingDisplay display;
  std::shared_ptr<test::DetectorScript> script = std::make_shared<test::DetectorScript>();
};

// Only the two videos become tiles; "notes.txt" is skipped. Both are drawn at once with no
// picture. Once their thumbnails exist, each tile points at its cache file and its own video.
TEST_F(MediaBrowserTest, MissingThumbnailsAreMadeInTheBackgroundAndTheirTilesRedrawn) {
  Fill(videos, {"Clip.MPG", "a.b.mpg", "notes.txt"});
  auto browser = MakeBrowser();
  ASSERT_TRUE(browser->ShowVideos(videos.path(), ""));
  ASSERT_EQ(display.resets, 1);
  ASSERT_EQ(display.drawn.size(), 2u);
  for (const BrowserTile& tile : display.drawn) {
    EXPECT_TRUE(tile.video);
    EXPECT_TRUE(tile.picture.empty()) << "default tile until the thumbnail exists";
  }
  // The redraws come through the loop, so it is pumped until two tiles have changed, within the
  // 10000 limit.
  ASSERT_TRUE(test::PumpUntil(
      loop, [&] { return display.changed.size() == 2; }, 10000));
  for (const BrowserTile& tile : browser->tiles()) {
    // "Clip" maps back to "Clip.MPG"; any other label here is "a.b" from "a.b.mpg", whose
    // thumbnail is "a.bmp".
    const std::string expected = cache + (tile.label == "Clip" ? "/Clip.bmp" : "/a.bmp");
    EXPECT_EQ(tile.picture, expected);
    EXPECT_TRUE(fs::exists(expected));
    EXPECT_EQ(tile.file, videos.File(tile.label == "Clip" ? "Clip.MPG" : "a.b.mpg"));
  }
  // The whole picture at its full size, at 0 s.
  EXPECT_EQ(test::ReadFile(cache + "/Clip.bmp"), "BM fake 64x48 at 0.000000");
  // Two missing thumbnails are served by one worker.
  EXPECT_EQ(browser->queue()->workersStarted(), 1);
}

// A thumbnail already in the cache is drawn at once and listed as loaded. Its contents are left
// untouched, and no queue is ever created, so queue() stays null.
TEST_F(MediaBrowserTest, AnExistingThumbnailQueuesNothingAndShowsAtOnce) {
  Fill(videos, {"Clip.MPG"});
  WriteFile(cache + "/Clip.bmp", "old picture");
  auto browser = MakeBrowser();
  ASSERT_TRUE(browser->ShowVideos(videos.path(), "mpg"));
  ASSERT_EQ(display.drawn.size(), 1u);
  EXPECT_EQ(display.drawn[0].picture, cache + "/Clip.bmp");
  EXPECT_EQ(display.drawn[0].label, "Clip");
  EXPECT_EQ(browser->loadedThumbnails(), std::vector<std::string>{cache + "/Clip.bmp"});
  EXPECT_EQ(browser->queue(), nullptr);
  EXPECT_EQ(test::ReadFile(cache + "/Clip.bmp"), "old picture");
}

// blockWrite holds the fake inside its first write until Release. The second listing therefore
// overlaps running jobs: it resets the display again and rebuilds the two tiles, but reuses the
// worker.
TEST_F(MediaBrowserTest, ASecondListingWhileJobsRunStartsNoSecondWorker) {
  Fill(videos, {"one.mpg", "two.mpg"});
  script->blockWrite = true;
  auto browser = MakeBrowser();
  ASSERT_TRUE(browser->ShowVideos(videos.path(), ""));
  // Waits until a write is really under way, so the second listing truly overlaps the first jobs.
  ASSERT_TRUE(script->WaitWriting(10000));
  ASSERT_TRUE(browser->ShowVideos(videos.path(), ""));
  EXPECT_EQ(display.resets, 2);
  EXPECT_EQ(browser->tiles().size(), 2u);
  EXPECT_EQ(browser->queue()->workersStarted(), 1);
  script->Release();
  ASSERT_TRUE(test::PumpUntil(
      loop, [&] { return fs::exists(cache + "/one.bmp") && fs::exists(cache + "/two.bmp"); },
      10000));
  // The files appear first; the tile updates only follow through the loop, hence a second wait.
  ASSERT_TRUE(test::PumpUntil(
      loop,
      [&] { return !browser->tiles()[0].picture.empty() && !browser->tiles()[1].picture.empty(); },
      10000));
  // Each picture was written once: a job for a thumbnail that appeared
  // meanwhile writes nothing.
  std::lock_guard lock(script->mutex);
  // written is filled from the worker thread, hence the lock on the script's mutex before reading
  // it.
  EXPECT_EQ(script->written.size(), 2u);
}

// A "jpg" picture listing yields only "shot.JPG", drawn from the file itself, with no queue
// created. A later failed video listing returns false and keeps the earlier tiles.
TEST_F(MediaBrowserTest, PicturesAreDrawnFromThemselvesAndAMissingFolderKeepsTheList) {
  Fill(videos, {"shot.JPG", "photo.jpeg", "clip.mpg"});
  auto browser = MakeBrowser();
  ASSERT_TRUE(browser->ShowPictures(videos.path(), "jpg"));
  ASSERT_EQ(display.drawn.size(), 1u);
  EXPECT_EQ(display.drawn[0].picture, videos.File("shot.JPG"));
  EXPECT_FALSE(display.drawn[0].video);
  // display.resets stays 1 after this, so a failed listing does not clear the view.
  EXPECT_FALSE(browser->ShowVideos(videos.File("gone"), ""));
  EXPECT_EQ(display.resets, 1);
  EXPECT_EQ(browser->tiles().size(), 1u);
  EXPECT_EQ(browser->queue(), nullptr);
}

}  // namespace
}  // namespace brisk
