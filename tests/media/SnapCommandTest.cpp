// The snap command against a scripted view and player, on a manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "media/SnapCommand.h"
#include "media/StillSources.h"
#include "platform/ManualClock.h"
#include "tests/media/PlaybackFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

namespace fs = std::filesystem;

// A 2 x 2 24-bit packed bitmap.
std::vector<uint8_t> TinyBitmap() {
  // Holds a 40-byte info header, then two rows of two 24-bit pixels, each row 6 bytes padded to 8.
  // The pixels keep the 0x80 fill.
  std::vector<uint8_t> b(40 + 2 * 8, 0x80);
  // Size, width and height come first, then planes 1 and 24 bits per pixel packed into one word in
  // that order on a little-endian machine. The remaining 24 header bytes are zeroed next.
  const uint32_t header[4] = {40, 2, 2, 1 | (24u << 16)};
  std::memcpy(b.data(), header, sizeof header);
  std::fill(b.begin() + 16, b.begin() + 40, 0);
  return b;
}

// Records each call so tests can check it. A working preview writes a real file through SaveStill,
// which Files() then counts.
class ScriptHost : public SnapHost {
 public:
  SnapSettings snapSettings() const override { return settings; }
  int viewMode() const override { return mode; }
  bool noDiskSpace() const override { return diskFull; }
  bool TakePreviewStill(const std::string& path, bool bmp, int quality) override {
    previewPaths.push_back(path);
    if (!previewWorks) {
      return false;
    }
    const auto b = TinyBitmap();
    return Succeeded(SaveStill(b.data(), b.size(), path, bmp, quality));
  }
  void SetWaitCursor(bool busy) override { waitChanges.push_back(busy); }
  void ShowStatus(int id, uint32_t ms) override { statuses.push_back({id, ms}); }
  void StillSaved(const std::string& folder) override { refreshed.push_back(folder); }

  SnapSettings settings;
  int mode = 2;
  bool diskFull = false;
  bool previewWorks = true;
  std::vector<std::string> previewPaths;
  std::vector<bool> waitChanges;
  std::vector<std::pair<int, uint32_t>> statuses;
  std::vector<std::string> refreshed;
};

class SnapCommandTest : public ::testing::Test {
 protected:
  // TZ is set before any Run, so the times in file names are formatted as UTC.
  SnapCommandTest() : guard_(clock_), snap_(host_, player_, guard_, clock_) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    host_.settings.folder = dir_.File("pictures/2003/december");  // two levels missing
    clock_.SetWallSeconds(1071716587);                            // 2003-12-18 03:03:07 UTC
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    std::error_code ignored;
    // The error_code overload yields an empty list while the folder does not exist yet. Names are
    // sorted so the comparison is stable.
    for (const auto& e : fs::directory_iterator(host_.settings.folder, ignored)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir_;
  // The manual clock starts at 5000, and tests move it with Advance.
  ManualClock clock_{5000};
  test::ClockGuard guard_;
  test::FakePlayer player_;
  ScriptHost host_;
  SnapCommand snap_;
};

TEST_F(SnapCommandTest, LiveStillNamedByTimeAndFormatWithTheSnapNotice) {
  struct Case {
    bool bmp;
    int quality;
    const char* name;
  } cases[] = {{true, 75, "20031218_030307_0.bmp"}, {false, 100, "20031218_030307_100.jpg"}};
  for (const Case& c : cases) {
    // Each case advances 600 ms so its run goes through, and the wall clock is reset so both names
    // share 20031218_030307. The BMP name carries 0 where the JPEG name carries its quality.
    clock_.Advance(600);
    clock_.SetWallSeconds(1071716587);
    host_.settings.bmp = c.bmp;
    host_.settings.quality = c.quality;
    ASSERT_TRUE(snap_.Run()) << c.name;
    EXPECT_EQ(fs::path(snap_.lastPath()).filename(), c.name);
    EXPECT_EQ(host_.previewPaths.back(), snap_.lastPath());
    EXPECT_GT(fs::file_size(snap_.lastPath()), 0u);
    EXPECT_EQ(host_.statuses.back(), std::make_pair(6, 1500u));
    EXPECT_EQ(host_.refreshed.back(), host_.settings.folder);
  }
  // Each run turns the wait cursor on and then off again.
  EXPECT_EQ(host_.waitChanges, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SnapCommandTest, SnapsInTheSameSecondKeepBothButA300MsRepeatIsIgnored) {
  host_.settings.bmp = true;
  EXPECT_TRUE(snap_.Run());
  clock_.Advance(300);
  // A second run 300 ms after a snap is refused and writes nothing.
  EXPECT_FALSE(snap_.Run());
  EXPECT_EQ(Files().size(), 1u);
  clock_.Advance(600);  // the wall clock still shows the same second
  // 600 ms later, still in the same wall second, the new name gets _2 instead of replacing the
  // first file.
  EXPECT_TRUE(snap_.Run());
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"20031218_030307_0.bmp", "20031218_030307_0_2.bmp"}));
  // The refused run posted no notice, so there are only two statuses.
  EXPECT_EQ(host_.statuses.size(), 2u);
}

TEST_F(SnapCommandTest, RefusalsLeaveNoFileAndNoNotice) {
  struct Case {
    const char* what;
    int mode;
    bool diskFull;
    bool playerOpen;
    bool sourceWorks;
  } cases[] = {
      {"disk full", 2, true, false, true},
      {"picture mode", 4, false, true, true},
      {"playback without a file", 3, false, false, true},
      {"live source fails", 2, false, false, false},
      {"playback source fails", 3, false, true, false},
  };
  for (const Case& c : cases) {
    // Each refusal is its own row, and 600 ms between rows keeps the repeat guard out of the way.
    clock_.Advance(600);
    host_.mode = c.mode;
    host_.diskFull = c.diskFull;
    host_.previewWorks = c.sourceWorks;
    player_.open = c.playerOpen;
    player_.snapshotResult = c.sourceWorks ? S_OK : E_FAIL;
    EXPECT_FALSE(snap_.Run()) << c.what;
    EXPECT_TRUE(Files().empty()) << c.what;
  }
  EXPECT_TRUE(host_.statuses.empty());
  EXPECT_TRUE(host_.refreshed.empty());
  // The picture-mode row has the player open too, yet only the playback row with a failing source
  // reaches the player.
  EXPECT_EQ(player_.snapshots.size(), 1u);  // only the open player was asked
}

TEST_F(SnapCommandTest, PlaybackStillComesFromThePlayer) {
  host_.mode = 3;
  player_.open = true;
  host_.settings.quality = 42;
  // With mode 3 and an open player, the still comes from the player as a JPEG because bmp is left
  // unset. The quality 42 goes both into the name and to the player.
  ASSERT_TRUE(snap_.Run());
  ASSERT_EQ(player_.snapshots.size(), 1u);
  EXPECT_EQ(fs::path(player_.snapshots[0]).filename(), "20031218_030307_42.jpg");
  EXPECT_FALSE(player_.lastBmp);
  EXPECT_EQ(player_.lastQuality, 42);
  EXPECT_TRUE(host_.previewPaths.empty());
}

}  // namespace
}  // namespace brisk
