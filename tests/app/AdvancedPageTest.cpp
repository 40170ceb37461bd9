/*
 * Tests AdvancedPage over fresh ProgramSettings in a temporary folder: choosing and opening
 * folders, the snapshot quality slider and BMP choice, the autostart entry and the USB 2.0 toggle.
 * The fixture's host records each call it receives and answers from fields that a test can change
 * between calls.
 */
#include "app/AdvancedPage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::TempDir;

// A page over fresh settings with a scripted folder chooser and a device
// whose USB mode can be told what to report.
struct PageFixture {
  explicit PageFixture(const TempDir& dir)
      : settings(dir.path()), autostart(dir.File("autostart/MervoTray.desktop")) {
    AdvancedPageHost host;
    // The host callbacks capture this, so the fixture must stay where it was built; they read
    // answer and deviceReportsUsb2 when called, not when set.
    host.chooseFolder = [this](const std::string& title, const std::string& start) {
      asked.push_back(title + "|" + start);
      return answer;
    };
    host.openFolder = [this](const std::string& folder) { opened.push_back(folder); };
    host.recordFolderChanged = [this](const std::string& folder) { deviceFolder = folder; };
    host.setUsb2 = [this](bool on) {
      usbRequests.push_back(on);
      return deviceReportsUsb2;
    };
    page = std::make_unique<AdvancedPage>(settings, autostart, "/opt/brisk/MervoTray",
                                          std::move(host), "Select Directory");
  }
  ProgramSettings settings;
  AutostartEntry autostart;
  std::unique_ptr<AdvancedPage> page;
  std::optional<std::string> answer;
  std::vector<std::string> asked;
  std::vector<std::string> opened;
  std::string deviceFolder;
  std::vector<bool> usbRequests;
  bool deviceReportsUsb2 = true;
};

TEST(AdvancedPageTest, FoldersAreChosenOpenedAndTheSnapshotFolderIsMade) {
  TempDir dir;
  PageFixture f(dir);
  const std::string oldRecord = f.settings.recordPath;
  // answer starts empty, which the page takes as a cancel; the chooser is still asked once, with
  // the title and the current record path joined by "|".
  EXPECT_FALSE(f.page->BrowseRecordPath());  // cancelled: nothing changes
  EXPECT_EQ(f.settings.recordPath, oldRecord);
  EXPECT_EQ(f.asked, std::vector<std::string>{"Select Directory|" + oldRecord});

  f.answer = dir.File("rec");
  EXPECT_TRUE(f.page->BrowseRecordPath());
  EXPECT_EQ(f.settings.recordPath, dir.File("rec"));
  // A chosen record folder is both stored in the settings and passed on through
  // recordFolderChanged.
  EXPECT_EQ(f.deviceFolder, dir.File("rec"));

  f.answer = dir.File("a/b/c");
  EXPECT_TRUE(f.page->BrowseSnapPath());
  EXPECT_EQ(f.settings.snapPath, dir.File("a/b/c"));
  // The snapshot folder is created together with its missing parent folders a and b.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));

  // A folder under /proc cannot be created, so the choice is refused and the earlier snapshot
  // folder stays.
  f.answer = "/proc/cannot/make";
  EXPECT_FALSE(f.page->BrowseSnapPath());
  EXPECT_EQ(f.settings.snapPath, dir.File("a/b/c"));

  f.page->OpenRecordPath();
  f.page->OpenSnapPath();
  EXPECT_EQ(f.opened, (std::vector<std::string>{dir.File("rec"), dir.File("a/b/c")}));
}

TEST(AdvancedPageTest, QualityIsDisabledUnderBmpAndStoredOnRelease) {
  TempDir dir;
  PageFixture f(dir);
  EXPECT_EQ(f.page->qualityPosition(), 90);
  EXPECT_TRUE(f.page->QualityEnabled());
  f.page->MoveQuality(40);
  EXPECT_EQ(f.page->QualityText(), "40");
  EXPECT_EQ(f.settings.snapQuality, 90);  // only a release stores
  // A release at 140 is stored as 100, so released values are capped at 100.
  f.page->ReleaseQuality(140);
  EXPECT_EQ(f.settings.snapQuality, 100);

  f.page->ChooseSnapBmp(true);
  EXPECT_EQ(f.settings.snapBmp, 1);
  EXPECT_FALSE(f.page->QualityEnabled());
  // With BMP chosen the slider is disabled and a release stores nothing: the quality stays at 100.
  f.page->ReleaseQuality(10);
  EXPECT_EQ(f.settings.snapQuality, 100);

  f.page->ChooseRecordMode(2);
  // Mode 3 is ignored and mode 2 is kept.
  f.page->ChooseRecordMode(3);  // no such radio
  EXPECT_EQ(f.settings.recordRecMode, 2);
}

TEST(AdvancedPageTest, AutoRunWritesAndDeletesTheEntryAtOnce) {
  TempDir dir;
  PageFixture f(dir);
  f.settings.autoRun = 0;
  // ASSERT stops the test if the first toggle fails; switching off deletes the autostart file
  // instead of leaving a disabled entry.
  ASSERT_TRUE(f.page->ToggleAutoRun());
  EXPECT_EQ(f.settings.autoRun, 1);
  EXPECT_TRUE(f.autostart.IsEnabled());
  ASSERT_TRUE(f.page->ToggleAutoRun());
  EXPECT_EQ(f.settings.autoRun, 0);
  EXPECT_FALSE(std::filesystem::exists(f.autostart.path()));
}

TEST(AdvancedPageTest, Usb2KeepsWhatTheDeviceReports) {
  TempDir dir;
  PageFixture f(dir);
  f.deviceReportsUsb2 = true;  // the device refuses to leave USB 2.0
  f.page->ToggleUsb2();
  // From the default setting the toggle asks the device for false, but the stored usb20 follows
  // what the device reports, not what was asked.
  EXPECT_EQ(f.usbRequests, std::vector<bool>{false});
  EXPECT_EQ(f.settings.usb20, 1);
  f.deviceReportsUsb2 = false;
  f.page->ToggleUsb2();
  EXPECT_EQ(f.settings.usb20, 0);
}

}  // namespace
}  // namespace brisk
