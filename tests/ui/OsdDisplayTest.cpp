/*
 * Tests OnScreenDisplay against a ManualClock-driven EventLoop, so hide timers fire only when a
 * test calls Pass, which advances the clock and then delivers whatever fell due. The Strings table
 * stands in for the string resource: id 5 is read as the font face at construction, ids 2, 6 and 8
 * are display texts, and every other id gives an empty string. The tests check the two displays'
 * settings, the layout derived from the owner area, message timing, the indicator and
 * channel-entry texts, and Follow.
 */
#include <gtest/gtest.h>

#include "platform/ManualClock.h"
#include "ui/OnScreenDisplay.h"

namespace brisk {
namespace {

std::string Strings(int id) {
  switch (id) {
    case 2:
      return "No Device";
    case 5:
      return "SimHei";
    case 6:
      return "Snap";
    case 8:
      return "Record";
    default:
      return {};
  }
}

class OsdTest : public ::testing::Test {
 protected:
  // Moves the clock and delivers what fell due.
  void Pass(uint64_t ms) {
    clock_.Advance(ms);
    loop_.ProcessPending();
  }
  ManualClock clock_;
  EventLoop loop_{clock_};
  OnScreenDisplay osd_{loop_, Strings};
};

TEST_F(OsdTest, TheTwoDisplaysHaveTheirSettings) {
  OsdDisplay& m = osd_.message();
  OsdDisplay& r = osd_.indicator();
  EXPECT_EQ(m.duration(), 1500u);
  EXPECT_EQ(r.duration(), 0u);
  EXPECT_EQ(m.alignment(), OsdDisplay::kRight);
  EXPECT_EQ(r.alignment(), OsdDisplay::kLeft);
  EXPECT_EQ(m.margins(), (OsdRect{5, 0, 5, 5}));
  EXPECT_EQ(m.fillColour(), 0x00FF00u);
  EXPECT_EQ(r.fontFace(), "SimHei");
  OsdDisplay fresh(loop_);  // a new display's defaults
  EXPECT_EQ(fresh.fillColour(), 0x8A0000u);
  EXPECT_EQ(fresh.fontFace(), "Arial");
  EXPECT_EQ(fresh.duration(), 0u);
}

TEST_F(OsdTest, LayoutCoversTheOwnerShiftedTwoPixelsWithAFontOfATenth) {
  struct Case {
    int height;
    int font;
  } cases[] = {{480, 48}, {150, 20}, {199, 20}, {576, 57}};
  for (const Case& c : cases) {
    osd_.SetOwnerArea({100, 50, 740, 50 + c.height});
    osd_.ShowMessage(6);
    const OsdLayout& l = osd_.message().layout();
    EXPECT_EQ(l.fontHeight, c.font) << c.height;
    EXPECT_EQ(l.fontWeight, 500);
    // The window keeps the owner's size but sits 2 px to the right: an owner of {100, 50, 740,
    // ...} gives a window of {102, 50, 742, ...}.
    EXPECT_EQ(l.window, (OsdRect{102, 50, 742, 50 + c.height}));
    // The text area is relative to the window and inset by the margins {5, 0, 5, 5}: a width of
    // 640 gives a right edge of 640 - 5 = 635, and the bottom edge is height - 5.
    EXPECT_EQ(l.textArea, (OsdRect{5, 0, 635, c.height - 5}));
  }
  // An empty text keeps the shape and position; a minimized owner no layout.
  const OsdLayout before = osd_.message().layout();
  osd_.message().SetOwnerArea({0, 0, 320, 240});
  osd_.message().SetText("");
  // Neither changing the owner area on the display alone nor setting an empty text may relayout.
  EXPECT_EQ(osd_.message().layout(), before);
  osd_.message().SetOwnerArea({0, 0, 320, 240}, true);
  osd_.message().SetText("x");
  EXPECT_EQ(osd_.message().layout(), before);
}

TEST_F(OsdTest, MessageHidesAfterItsTimeAndRestartsWhenShownAgain) {
  osd_.ShowMessage(6);
  EXPECT_TRUE(osd_.message().visible());
  EXPECT_EQ(osd_.message().text(), "Snap");
  Pass(1000);
  // Showing again at 1000 ms restarts the timer, so the message is still visible at 2000 ms and
  // hides at 2500 ms, not at 1500 ms.
  osd_.ShowMessage(2);  // again before its time: a full 1500 ms
  Pass(1000);
  EXPECT_TRUE(osd_.message().visible());
  Pass(500);
  EXPECT_FALSE(osd_.message().visible());

  // Duration 0 keeps a visible message until it is hidden.
  osd_.ShowMessage(6);
  // The duration is set to 0 after the message is already shown, and the test expects this to
  // cancel the pending hide.
  osd_.message().SetDuration(0);
  Pass(10000);
  EXPECT_TRUE(osd_.message().visible());
  osd_.message().Show(false);
  EXPECT_FALSE(osd_.message().visible());
}

TEST_F(OsdTest, IndicatorStaysAndChannelEntryTexts) {
  osd_.ShowIndicator(true);
  Pass(60000);
  EXPECT_TRUE(osd_.indicator().visible());
  EXPECT_EQ(osd_.indicator().text(), "Record");
  osd_.ShowIndicator(false);
  EXPECT_FALSE(osd_.indicator().visible());

  osd_.ShowChannelNumber(7);
  EXPECT_EQ(osd_.message().text(), "07");
  osd_.ShowEntryToggle(true);
  EXPECT_EQ(osd_.message().text(), "--");
  osd_.ShowEntryToggle(false);
  EXPECT_EQ(osd_.message().text(), "-");
  // Channel and entry texts last 3000 ms: still visible 1 ms before that, hidden exactly at it.
  Pass(2999);
  EXPECT_TRUE(osd_.message().visible());
  Pass(1);
  EXPECT_FALSE(osd_.message().visible());
}

TEST_F(OsdTest, FollowMovesAVisibleDisplayKeepingItsSize) {
  osd_.SetOwnerArea({0, 0, 640, 480});
  osd_.ShowMessage(6);
  osd_.message().SetOwnerArea({300, 200, 500, 300});
  osd_.message().Follow();
  // Follow keeps the 640x480 size from the first owner area and only moves the window to the new
  // owner's origin, shifted 2 px: {302, 200, 302 + 640, 200 + 480}.
  EXPECT_EQ(osd_.message().layout().window, (OsdRect{302, 200, 942, 680}));
}

}  // namespace
}  // namespace brisk
