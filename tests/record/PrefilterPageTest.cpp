/*
 * Drives PrefilterPage against a fake encoder to check how it fills its controls from the
 * encoder's block and when it sends. List and radio choices only change the page's copy. Releasing
 * a slider sends the whole copy. Only an accepted send, or having no encoder at all, updates the
 * stored block the fixture passes in. A refused send reports through the message callback and
 * leaves both the stored block and the user's values as they were.
 */
#include <gtest/gtest.h>

#include "record/PrefilterPage.h"
#include "record/RecordStrings.h"

namespace brisk {
namespace {

using List = PrefilterPage::List;
using Slider = PrefilterPage::Slider;

// Records every block it is given, refused ones included, and keeps only the last accepted one for
// GetPrefilterInfo to return.
class FakeEncoder : public PrefilterEncoder {
 public:
  bool GetPrefilterInfo(PrefilterInfo& block) override {
    block = held;
    return true;
  }
  bool SetPrefilterInfo(const PrefilterInfo& block) override {
    sent.push_back(block);
    if (refuse) {
      return false;
    }
    held = block;
    return true;
  }
  PrefilterInfo held;
  std::vector<PrefilterInfo> sent;
  bool refuse = false;
};

PrefilterInfo Defaults() {
  PrefilterInfo info;
  PrefilterDefaults(info);
  return info;
}

class PrefilterPageTest : public testing::Test {
 protected:
  // The encoder starts with the defaults so Show has a known block to read.
  PrefilterPageTest() { encoder_.held = Defaults(); }
  PrefilterPage MakePage(PrefilterEncoder* encoder) {
    // The callback captures this fixture, so the page must not outlive it; stored_ is the block
    // the page writes back to.
    return PrefilterPage(stored_, encoder,
                         [this](std::string_view text) { messages_.emplace_back(text); });
  }
  FakeEncoder encoder_;
  PrefilterInfo stored_ = Defaults();
  std::vector<std::string> messages_;
};

TEST_F(PrefilterPageTest, ShowFillsControlsFromTheEncodersBlock) {
  encoder_.held.dwMedianFilter = 7;  // outside the list
  encoder_.held.dwMedianCoringLumaLo = 1000;
  encoder_.held.dwDNRMode = 2;
  encoder_.held.dwDNRSpatialFltLevel = 9;
  PrefilterPage page = MakePage(&encoder_);
  page.Show();
  // dwMedianFilter 7 has no list entry, so nothing is selected. The value 1000 for the luma low
  // slider shows as 255, its maximum, while the spatial level text shows the raw 9.
  EXPECT_EQ(page.listSelection(List::kMedianType), -1);
  EXPECT_EQ(page.listSelection(List::kLumaSpatial), 3);
  EXPECT_EQ(page.listSelection(List::kChromaSpatial), 1);
  EXPECT_EQ(page.sliderPosition(Slider::kLumaLow), 255);
  EXPECT_EQ(page.SliderText(Slider::kSpatialLevel), "9");
  // dwDNRMode 2 sets only the temporal flag. So temporal is dynamic and its level slider is
  // disabled, while the spatial level slider stays enabled.
  EXPECT_FALSE(page.spatialDynamic());
  EXPECT_TRUE(page.temporalDynamic());
  EXPECT_TRUE(page.SliderEnabled(Slider::kSpatialLevel));
  EXPECT_FALSE(page.SliderEnabled(Slider::kTemporalLevel));
  EXPECT_EQ(PrefilterPage::SliderRange(Slider::kChromaHigh).max, 255);
  EXPECT_EQ(PrefilterPage::SliderRange(Slider::kTemporalLevel).max, 15);
}

TEST_F(PrefilterPageTest, ListsAndRadiosCopyWithoutSendingAndSlidersSend) {
  PrefilterPage page = MakePage(&encoder_);
  page.Show();
  const struct {
    bool spatial, temporal;
    uint32_t mode;
  } modes[] = {{true, false, 1}, {false, true, 2}, {true, true, 3}, {false, false, 0}};
  for (const auto& m : modes) {
    page.ChooseSpatialDynamic(m.spatial);
    page.ChooseTemporalDynamic(m.temporal);
    EXPECT_EQ(page.pageCopy().dwDNRMode, m.mode);
    EXPECT_EQ(page.SliderEnabled(Slider::kSpatialLevel), !m.spatial);
  }
  page.ChooseListEntry(List::kMedianType, 2);
  EXPECT_EQ(page.pageCopy().dwMedianFilter, 2u);
  EXPECT_TRUE(encoder_.sent.empty());
  EXPECT_EQ(stored_, Defaults());

  // 300 is above the slider range and is sent as 255. The send also carries the earlier list
  // choice, since it copies the whole page block.
  page.ReleaseSlider(Slider::kChromaHigh, 300);
  ASSERT_EQ(encoder_.sent.size(), 1u);
  EXPECT_EQ(encoder_.sent[0].dwMedianCoringChromaHi, 255u);
  EXPECT_EQ(encoder_.sent[0].dwMedianFilter, 2u);
  EXPECT_EQ(page.SliderText(Slider::kChromaHigh), "255");
  EXPECT_EQ(stored_, page.pageCopy());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PrefilterPageTest, DefaultSendsTheDefaultBlockAtOnce) {
  encoder_.held.dwMedianFilter = 1;
  encoder_.held.dwDNRMode = 3;
  encoder_.held.dwDNRSmoothFactor = 7;
  PrefilterPage page = MakePage(&encoder_);
  page.Show();
  page.RestoreDefaults();
  ASSERT_EQ(encoder_.sent.size(), 1u);
  EXPECT_EQ(encoder_.sent[0], Defaults());
  EXPECT_EQ(page.listSelection(List::kMedianType), 0);
  EXPECT_FALSE(page.spatialDynamic());
}

TEST_F(PrefilterPageTest, RefusedSetShowsTheMessageAndKeepsTheUsersValues) {
  encoder_.refuse = true;
  PrefilterPage page = MakePage(&encoder_);
  page.Show();
  page.ReleaseSlider(Slider::kLumaHigh, 40);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kSetPrefilterFailedText)});
  // The refused value stays on the page so the user can try again.
  EXPECT_EQ(page.pageCopy().dwMedianCoringLumaHi, 40u);
  EXPECT_EQ(stored_, Defaults());
}

TEST_F(PrefilterPageTest, WithoutEncoderThePageShowsItsCopyAndSendsNothing) {
  stored_.dwLumaSpatialFlt = 2;
  PrefilterPage page = MakePage(nullptr);
  page.Show();
  EXPECT_EQ(page.listSelection(List::kLumaSpatial), 2);
  // Without an encoder the slider value goes straight into the stored block.
  page.ReleaseSlider(Slider::kSpatialLevel, 5);
  EXPECT_EQ(stored_.dwDNRSpatialFltLevel, 5u);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace brisk
