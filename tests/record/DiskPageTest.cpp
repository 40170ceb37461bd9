/*
 * Checks DiskPage against the shared recording-session fixture. Rows show each disk's free and
 * total space and whether its root is in settings_.validDisk. SetMarks rewrites that list and
 * moves the record folder to a marked disk that has room. The numeric setters ignore zero or
 * negative values, and the video folder cannot change while a manual recording is running.
 */
#include <gtest/gtest.h>

#include "record/DiskPage.h"
#include "record/RecordStrings.h"
#include "tests/record/RecordingSessionFixture.h"

namespace brisk {
namespace {

class DiskPageTest : public test::RecordingSessionFixture {
 protected:
  DiskPage page_{*monitor_, settings_, *session_, view_};
};

TEST_F(DiskPageTest, RowsShowSizesAndTheMarksOfValidDisk) {
  source_.disks[kE].freeMB = 1234;
  source_.disks[kE].totalMB = 5000;
  monitor_->Refresh();
  settings_.validDisk = {Root(kE), Root(kC) + "/", "/not/a/disk"};
  const auto rows = page_.Rows();
  ASSERT_EQ(rows.size(), 3u);
  // The percentage is the free share cut down to a whole number: 1234 of 5000 is 24.68, which
  // shows as 24%. C is marked even though its root is listed with a trailing "/".
  EXPECT_EQ(rows[kE], (DiskPage::Row{Root(kE), "1234 MB", "5000 MB", "24%", true}));
  EXPECT_TRUE(rows[kC].marked);
  EXPECT_FALSE(rows[kD].marked);
}

TEST_F(DiskPageTest, NoMarkIsRefusedWithAMessageAndChangesNothing) {
  const auto before = settings_.validDisk;
  EXPECT_FALSE(page_.SetMarks({false, false, false}));
  EXPECT_EQ(view_.messages, std::vector<int>{kStrNoDiskSelected});
  EXPECT_EQ(settings_.validDisk, before);
}

TEST_F(DiskPageTest, MarksKeepListOrderAndTheRecordFolderFollowsToAMarkedDisk) {
  ASSERT_TRUE(page_.SetMarks({true, true, false}));
  EXPECT_EQ(settings_.validDisk, (std::vector<std::string>{Root(kC), Root(kD)}));
  EXPECT_EQ(settings_.recordPath, Root(kD) + "/video");  // D stays marked

  // C now has exactly the 600 MB reserve, which does not count as room. So when D loses its mark,
  // the folder moves to E instead of C.
  source_.disks[kC].freeMB = 600;  // exactly the reserve
  ASSERT_TRUE(page_.SetMarks({true, false, true}));
  EXPECT_EQ(settings_.recordPath, Root(kE) + "/video");
  EXPECT_EQ(device_.folder, settings_.recordPath);
  EXPECT_EQ(monitor_->watchedIndex(), kE);
  EXPECT_TRUE(monitor_->running());

  // The marks are still accepted, but no marked disk has room, so the message appears and the
  // folder and the watch stay on E.
  source_.disks[kD].freeMB = 0;
  ASSERT_TRUE(page_.SetMarks({false, true, false}));
  EXPECT_EQ(view_.messages, std::vector<int>{kStrNoEnoughDisk});
  EXPECT_EQ(settings_.recordPath, Root(kE) + "/video");
  EXPECT_TRUE(monitor_->running());
}

TEST_F(DiskPageTest, ValuesOfZeroAreIgnoredAndTheFolderWaitsForTheRecording) {
  // Zero and negative values return false and leave the fixture's values of 600 and 120 as they
  // were.
  EXPECT_FALSE(page_.SetReservedSpace(0));
  EXPECT_FALSE(page_.SetMaxLength(0));
  EXPECT_FALSE(page_.SetMaxLength(-5));
  EXPECT_EQ(settings_.reservedSpace, 600);
  EXPECT_EQ(settings_.maxLength, 120);
  ASSERT_TRUE(page_.SetReservedSpace(2000));
  EXPECT_EQ(monitor_->thresholdMB(), 2000);
  EXPECT_EQ(monitor_->watchedIndex(), kD);
  ASSERT_TRUE(page_.SetMaxLength(30));
  EXPECT_EQ(settings_.maxLength, 30);

  EXPECT_FALSE(page_.SetVideoFolder(""));
  session_->StartManualRecording();
  EXPECT_FALSE(page_.SetVideoFolder("films"));
  session_->RecordToggle();
  EXPECT_TRUE(page_.SetVideoFolder("films"));
  EXPECT_EQ(settings_.recordFolder, "films");
}

TEST_F(DiskPageTest, RadioPairsShowAndSetTheirFlags) {
  settings_.noSpaceStop = 1;
  settings_.maxStop = 0;
  EXPECT_TRUE(page_.noSpaceStop());
  EXPECT_FALSE(page_.maxStop());
  page_.SetNoSpaceStop(false);
  page_.SetMaxStop(true);
  EXPECT_EQ(settings_.noSpaceStop, 0);
  EXPECT_EQ(settings_.maxStop, 1);
}

}  // namespace
}  // namespace brisk
