/*
 * Tests RecordFormatPage, which works by reference on the fixture's list, the current format
 * setting and its kind. It marks the entry named by the setting. It enables its buttons according
 * to the selection, whether recording is on and whether the list has room. When formats are
 * deleted, it keeps the mark on the right entry.
 */
#include <gtest/gtest.h>

#include "record/FormatDescription.h"
#include "record/PictureSize.h"
#include "record/RecordFormatDefaults.h"
#include "record/RecordFormatPage.h"

namespace brisk {
namespace {

using Buttons = RecordFormatPage::Buttons;

class RecordFormatPageTest : public testing::Test {
 protected:
  RecordFormatPageTest() {
    list_.Add(CustomFormatDefaults("Mine"));
    list_.Add(CustomFormatDefaults("Yours"));
  }
  RecordFormatList list_;
  std::string recordFormat_ = "DVD";
  int32_t currentKind_ = kKindDvd;
};

TEST_F(RecordFormatPageTest, ButtonsFollowSelectionRecordingAndListSize) {
  RecordFormatPage page(list_, recordFormat_, currentKind_);
  // DVD is entry 5 among the built-ins, found by the setting's name.
  EXPECT_EQ(page.currentIndex(), 5);
  // With nothing selected only add is enabled; while recording, the first button stays off as
  // well.
  EXPECT_EQ(page.EnabledButtons(false), (Buttons{false, true, false, false}));
  page.Select(5);
  EXPECT_EQ(page.EnabledButtons(false), (Buttons{true, true, false, false}));
  EXPECT_EQ(page.EnabledButtons(true), (Buttons{false, true, false, false}));
  page.Select(7);
  // Entry 7 is custom, so the last two buttons turn on too.
  EXPECT_EQ(page.EnabledButtons(false), (Buttons{true, true, true, true}));
  EXPECT_EQ(page.Description(kTvPal), DescribeRecordFormat(list_.at(7), kTvPal));
  // An index past the end clears the selection.
  page.Select(42);
  EXPECT_EQ(page.selected(), -1);
  EXPECT_EQ(page.Description(kTvPal), "");

  while (!list_.IsFull()) {
    list_.Add(CustomFormatDefaults(list_.NewCustomFormatName()));
  }
  EXPECT_FALSE(page.EnabledButtons(false).add);
}

TEST_F(RecordFormatPageTest, SetAsCurrentUpdatesSettingKindAndMark) {
  RecordFormatPage page(list_, recordFormat_, currentKind_);
  page.Select(8);
  // Changing the current format is refused while recording.
  EXPECT_FALSE(page.SetAsCurrent(true));
  EXPECT_EQ(recordFormat_, "DVD");
  ASSERT_TRUE(page.SetAsCurrent(false));
  EXPECT_EQ(recordFormat_, "Yours");
  EXPECT_EQ(currentKind_, kKindCustom);
  EXPECT_EQ(page.currentIndex(), 8);
}

TEST_F(RecordFormatPageTest, DeleteRemovesOnlyCustomFormatsAndKeepsTheMark) {
  RecordFormatPage page(list_, recordFormat_, currentKind_);
  page.Select(8);
  ASSERT_TRUE(page.SetAsCurrent(false));
  page.Select(3);
  EXPECT_FALSE(page.Delete());
  page.Select(7);
  ASSERT_TRUE(page.Delete());
  EXPECT_EQ(list_.size(), 8u);
  EXPECT_EQ(page.currentIndex(), 7);  // "Yours" moved up
  EXPECT_EQ(page.selected(), 7);
  ASSERT_TRUE(page.Delete());
  // With the last entry gone the selection moves to the one before it. The mark is cleared because
  // its format was deleted.
  EXPECT_EQ(page.selected(), 6);
  EXPECT_EQ(page.currentIndex(), -1);
  EXPECT_EQ(recordFormat_, "Yours");  // the setting still names it; recording will refuse
}

}  // namespace
}  // namespace brisk
