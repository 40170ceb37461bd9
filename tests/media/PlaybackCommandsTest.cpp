// The play commands against a scripted player and view, on a manual clock.

#include <gtest/gtest.h>

#include "media/PlaybackCommands.h"
#include "media/Player.h"
#include "platform/ManualClock.h"
#include "tests/media/PlaybackFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// Player times count ten million units per second, so kSecond / 100 is one hundredth.
constexpr int64_t kSecond = 10'000'000;
using C = PlaybackCommands;

// Members are built in declaration order: the clock, then the loop over it, then the target, the
// guard, and last commands_. commands_ comes last because it takes the player, view, guard, loop
// and target.
class PlaybackCommandsTest : public ::testing::Test {
 protected:
  // The target's handler calls Dispatch, which reaches commands_. This is sound only because
  // messages are handled in ProcessPending, after construction has finished.
  PlaybackCommandsTest()
      : loop_(clock_),
        target_(loop_.AddTarget([this](const Message& m) { Dispatch(m); })),
        guard_(clock_),
        commands_(player_, view_, guard_, loop_, target_) {}

  void Dispatch(const Message& m) {
    // Only the position timer is forwarded; every other message is dropped.
    if (m.message == kWmTimer && m.wparam == C::kPositionTimer) {
      commands_.OnPositionTimer();
    } else if (m.message == Player::kTrickEndMessage) {
      commands_.OnTrickEnd();
    } else if (m.message == Player::kGraphEventMessage) {
      commands_.OnGraphEvent();
    }
  }
  // A ten-minute recording, opened and playing.
  std::string OpenClip(int64_t duration = 600 * kSecond) {
    const std::string path = dir_.File("clip.mpg");
    test::WriteFile(path, "x");
    player_.duration = duration;
    EXPECT_TRUE(commands_.OpenFile(path));
    player_.calls.clear();
    player_.seeks.clear();
    view_.positions.clear();
    view_.sliders.clear();
    return path;
  }
  // Runs a command some ms after the last one.
  void After(uint64_t ms, int command) {
    clock_.Advance(ms);
    loop_.ProcessPending();
    ASSERT_TRUE(commands_.OnCommand(command));
  }

  test::TempDir dir_;
  ManualClock clock_{1000};
  EventLoop loop_;
  TargetId target_;
  test::ClockGuard guard_;
  test::FakePlayer player_;
  test::ScriptView view_;
  PlaybackCommands commands_;
};

// Each script starts from Play at 1.0 forward. Slow forward halves down to 0.125 and stays there,
// while fast forward doubles up to 8 and stays there. A rate carries over when the direction
// changes: from 4 backward, slow forward gives 2 forward, and from 8 forward, slow back gives 4
// backward.
TEST_F(PlaybackCommandsTest, RatesHalveAndDoubleWithinTheirBoundsAndCarryOver) {
  OpenClip();
  struct Step {
    int command;
    double rate;
    bool backward;
  };
  const std::vector<std::vector<Step>> scripts = {
      {{C::kSlowForward, 0.5, false},
       {C::kSlowForward, 0.25, false},
       {C::kSlowForward, 0.125, false},
       {C::kSlowForward, 0.125, false}},
      {{C::kFastBack, 2, true}, {C::kFastBack, 4, true}, {C::kSlowForward, 2, false}},
      {{C::kFastForward, 2, false},
       {C::kFastForward, 4, false},
       {C::kFastForward, 8, false},
       {C::kFastForward, 8, false},
       {C::kSlowBack, 4, true}},
  };
  for (const auto& script : scripts) {
    // 600 ms keeps every command outside the guard's 500 ms window.
    After(600, C::kPlay);  // back to 1.0 forward
    EXPECT_EQ(commands_.rate(), 1.0);
    player_.tricks.clear();
    for (const Step& s : script) {
      After(600, s.command);
      ASSERT_FALSE(player_.tricks.empty());
      EXPECT_EQ(player_.tricks.back().rate, s.rate);
      EXPECT_EQ(player_.tricks.back().backward, s.backward);
      EXPECT_EQ(commands_.rate(), s.rate);
    }
    // A step at a bound still calls SetTrick with the same rate, so the trick count always equals
    // the script length.
    EXPECT_EQ(player_.tricks.size(), script.size());
    EXPECT_TRUE(loop_.HasTimer(target_, C::kPositionTimer));
  }
}

// The guard measures from the previous command, accepted or not. At 0 the command is taken (rate
// 2). At 300 and at 600 the command is ignored, each only 300 after the one before. At 1100, which
// is 500 after, it is taken (rate 4), because ClockGuard counts a repeat only when the gap is
// under 500.
TEST_F(PlaybackCommandsTest, ASecondTrickCommandWithin500MsIsIgnored) {
  OpenClip();
  After(0, C::kFastForward);
  After(300, C::kFastForward);  // ignored, and it restarts the 500 ms
  After(300, C::kFastForward);  // still within 500 ms of the one before
  EXPECT_EQ(player_.tricks.size(), 1u);
  EXPECT_EQ(commands_.rate(), 2.0);
  After(500, C::kFastForward);
  ASSERT_EQ(player_.tricks.size(), 2u);
  EXPECT_EQ(player_.tricks.back().rate, 4.0);
  // Steps and play do not wait for the clock.
  After(10, C::kStepBack);
  After(10, C::kStepForward);
  EXPECT_EQ(player_.calls.back(), "Step forward");
  EXPECT_NE(std::find(player_.calls.begin(), player_.calls.end(), "Step back"),
            player_.calls.end());
}

// A trick end after fast back at position 0 resets the rate to 1.0, stops the timer, unchecks play
// and seeks to 0. Graph events are drained in one handling: complete, user abort, stream error and
// error abort stop playback, while pause and a size change do not.
TEST_F(PlaybackCommandsTest, TrickEndAndGraphEndsStopAndRewind) {
  OpenClip();
  After(600, C::kFastBack);
  player_.position = 0;
  // The trick worker reached the start.
  loop_.Post(target_, Player::kTrickEndMessage, 1);
  loop_.ProcessPending();
  EXPECT_EQ(commands_.rate(), 1.0);
  EXPECT_FALSE(loop_.HasTimer(target_, C::kPositionTimer));
  EXPECT_FALSE(view_.playChecked);
  ASSERT_FALSE(player_.seeks.empty());
  EXPECT_EQ(player_.seeks.back(), 0);
  EXPECT_EQ(view_.positions.back(), "0:00:00:00");
  EXPECT_EQ(view_.sliders.back(), 0);

  struct Case {
    std::deque<int32_t> events;
    bool stops;
  } cases[] = {
      {{EC_COMPLETE}, true},
      {{EC_PAUSED, EC_USERABORT}, true},
      {{EC_STREAM_ERROR_STOPPED}, true},
      {{EC_ERRORABORT}, true},
      {{EC_PAUSED, EC_VIDEO_SIZE_CHANGED}, false},
  };
  for (const Case& c : cases) {
    // Each case starts playing with calls cleared, so any Stop seen must come from handling the
    // event.
    After(0, C::kPlay);
    player_.calls.clear();
    player_.events = c.events;
    loop_.Post(target_, Player::kGraphEventMessage);
    loop_.ProcessPending();
    EXPECT_TRUE(player_.events.empty());  // every queued event is read
    // Stop must be the first player call made for the event.
    const bool stopped = !player_.calls.empty() && player_.calls.front() == "Stop";
    EXPECT_EQ(stopped, c.stops) << c.events.back();
    EXPECT_EQ(loop_.HasTimer(target_, C::kPositionTimer), !c.stops);
  }
}

TEST_F(PlaybackCommandsTest, ReadOutFollowsThePositionUnlessTheSliderIsHeld) {
  OpenClip();
  player_.position = 483 * kSecond + 45 * kSecond / 100;  // 8 min 3.45 s
  clock_.Advance(200);
  loop_.ProcessPending();
  ASSERT_EQ(view_.positions.size(), 1u);
  EXPECT_EQ(view_.positions.back(), "0:08:03:45");
  // 483.45 s of 600 s is 80.575 percent, and the slider shows 80, so the value is cut, not
  // rounded.
  EXPECT_EQ(view_.sliders.back(), 80);
  // Held: no updates; released at 50 of ten minutes: seek to five.
  commands_.OnSlider(30, false);
  clock_.Advance(1000);
  loop_.ProcessPending();
  EXPECT_EQ(view_.positions.size(), 1u);
  // On release at 50, the seek goes to 50 percent of 600 s, which is 300 s.
  commands_.OnSlider(50, true);
  ASSERT_FALSE(player_.seeks.empty());
  EXPECT_EQ(player_.seeks.back(), 300 * kSecond);
  clock_.Advance(200);
  loop_.ProcessPending();
  EXPECT_EQ(view_.positions.back(), "0:05:00:00");
}

// With zero duration, neither timer ticks nor Stop produce a readout or slider value.
TEST_F(PlaybackCommandsTest, AFileWithoutDurationShowsNoPosition) {
  OpenClip(0);
  player_.position = 5 * kSecond;
  clock_.Advance(1000);
  loop_.ProcessPending();
  commands_.Stop();
  EXPECT_TRUE(view_.positions.empty());
  EXPECT_TRUE(view_.sliders.empty());
}

// Opening from mode 2 stops the live preview once and switches to mode 3. The player gets the
// calls in the order listed. The readout starts at zero, play is checked, the controls are shown
// and the position timer starts.
TEST_F(PlaybackCommandsTest, OpeningPlaysFromTheStart) {
  const std::string path = dir_.File("clip.mpg");
  test::WriteFile(path, "x");
  view_.mode = 2;
  player_.duration = 60 * kSecond;
  ASSERT_TRUE(commands_.OpenFile(path));
  EXPECT_EQ(view_.previewStops, 1);
  EXPECT_EQ(view_.mode, 3);
  EXPECT_EQ(commands_.filePath(), path);
  EXPECT_EQ(commands_.duration(), 60 * kSecond);
  // 77 is the owner in ScriptView's video area.
  EXPECT_EQ(player_.attached, 77u);
  const std::vector<std::string> expected = {"Open " + path, "AttachVideo", "Seek", "Run",
                                             "ShowVideo"};
  EXPECT_EQ(player_.calls, expected);
  EXPECT_EQ(view_.positions, std::vector<std::string>{"0:00:00:00"});
  EXPECT_TRUE(view_.playChecked);
  EXPECT_EQ(view_.controlsShown, 1);
  EXPECT_TRUE(loop_.HasTimer(target_, C::kPositionTimer));

  // Pause stops the read-out; Play runs on at 1.0.
  commands_.Pause();
  EXPECT_FALSE(view_.playChecked);
  EXPECT_FALSE(loop_.HasTimer(target_, C::kPositionTimer));

  // Another file: the playing one stops and rewinds first.
  const std::string next = dir_.File("next.avi");
  test::WriteFile(next, "x");
  player_.calls.clear();
  ASSERT_TRUE(commands_.OpenFile(next));
  EXPECT_EQ(player_.calls.front(), "Stop");
  // Exactly one call lies between Stop and the new Open.
  EXPECT_EQ(player_.calls[2], "Open " + next);
}

// A missing file only shows kFileMissingText and makes no player call. During recording, Confirm
// is asked with kStopRecordingText: a refusal changes nothing, and acceptance stops the recording
// and opens. A failed graph build ends with Close and an empty filePath.
TEST_F(PlaybackCommandsTest, OpenRefusals) {
  // Missing file.
  EXPECT_FALSE(commands_.OpenFile(dir_.File("gone.mpg")));
  EXPECT_EQ(view_.messages, std::vector<int>{C::kFileMissingText});
  EXPECT_TRUE(player_.calls.empty());

  // Recording: refused, nothing changes; accepted, the recording ends.
  const std::string path = dir_.File("clip.MPG");
  test::WriteFile(path, "x");
  view_.recording = true;
  view_.confirmAnswer = false;
  EXPECT_FALSE(commands_.OpenFile(path));
  EXPECT_EQ(view_.confirms, std::vector<int>{C::kStopRecordingText});
  EXPECT_TRUE(view_.recording);
  EXPECT_TRUE(player_.calls.empty());
  view_.confirmAnswer = true;
  EXPECT_TRUE(commands_.OpenFile(path));
  EXPECT_EQ(view_.recordingsStopped, 1);

  // A graph that cannot be built: closed, nothing loaded, mode stays 3.
  player_.openResult = VFW_E_CANNOT_RENDER;
  player_.calls.clear();
  EXPECT_FALSE(commands_.OpenFile(path));
  EXPECT_EQ(player_.calls.back(), "Close");
  EXPECT_TRUE(commands_.filePath().empty());
  EXPECT_EQ(view_.mode, 3);
  // Play without a file asks for one.
  view_.chosen = "";
  // With nothing loaded, Play opens the chooser with kOpenFilters in the folder of the last file
  // tried.
  commands_.Play();
  EXPECT_EQ(view_.filters, C::kOpenFilters);
  EXPECT_EQ(view_.dialogFolders.back(), dir_.path());
}

// A picture chosen from Play's dialog goes to the viewer and makes no player call. ScriptView
// starts in mode 4, so the last check shows only that the mode ends at 4.
TEST_F(PlaybackCommandsTest, PicturesGoToTheViewerAndPlayAsksForAFile) {
  const std::string picture = dir_.File("still.jpg");
  test::WriteFile(picture, "x");
  view_.chosen = picture;
  commands_.Play();  // nothing loaded: the dialog
  EXPECT_EQ(view_.pictures, std::vector<std::string>{picture});
  EXPECT_TRUE(player_.calls.empty());
  EXPECT_EQ(view_.mode, 4);
}

}  // namespace
}  // namespace brisk
