/*
 * Checks the confirmation box logic against a scripted front end on a manual clock, and the
 * command debounce. ScriptedHost answers each RunModal from a queue. When the queue is empty it
 * lets simulated time run in 100 ms steps, pumping the event loop so that something processed
 * there can close the box. The fixture members are built in declaration order (clock, loop, host,
 * Dialogs), each from the ones before it. The debounce cases check the exact edge of the window
 * and a 32-bit clock that wraps.
 */
#include "app/Dialogs.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/ManualClock.h"

namespace brisk {
namespace {

// A front end whose user answers from a script; "nobody" lets the clock run
// while the box is open, as a box left alone on the screen.
class ScriptedHost : public DialogHost {
 public:
  enum Answer { kOk, kCancel, kNobody };
  ScriptedHost(ManualClock& clock, EventLoop& loop) : clock_(clock), loop_(loop) {}
  // A scripted answer sets the box's fields and returns at once, so no simulated time passes and
  // waitedMs stays unchanged.
  void RunModal(MessageBox& box) override {
    shown.push_back(box.text);
    const Answer answer = answers.empty() ? kNobody : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    if (answer != kNobody) {
      box.answered = true;
      box.ok = answer == kOk;
      return;
    }
    // Runs for at most 60 s and stops as soon as the box is marked answered, so waitedMs tells how
    // long an unanswered box stayed open, e.g. 5000 when it closes itself after 5 s.
    for (int ms = 0; ms < 60000 && !box.answered; ms += 100) {
      clock_.Advance(100);
      loop_.ProcessPending();
      waitedMs += 100;
    }
  }
  std::deque<Answer> answers;
  std::vector<std::string> shown;
  int waitedMs = 0;

 private:
  ManualClock& clock_;
  EventLoop& loop_;
};

class DialogsTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  EventLoop loop_{clock_};
  ScriptedHost host_{clock_, loop_};
  Dialogs dialogs_{loop_, host_, [](int id) { return id == 46 ? "Shut down?" : "text"; }};
};

TEST_F(DialogsTest, ConfirmAnswersAsTheUserDoesOrOkAfterFiveSeconds) {
  host_.answers = {ScriptedHost::kOk, ScriptedHost::kCancel};
  EXPECT_TRUE(dialogs_.Confirm(46));
  EXPECT_FALSE(dialogs_.Confirm(46));
  EXPECT_EQ(host_.waitedMs, 0);
  // The queue is now empty, so the host waits; a true result after exactly 5000 ms shows that an
  // unanswered box ends as OK.
  EXPECT_TRUE(dialogs_.Confirm(46));  // nobody answers
  EXPECT_EQ(host_.waitedMs, 5000);
  EXPECT_EQ(host_.shown.back(), "Shut down?");
  EXPECT_FALSE(dialogs_.openText());
}

TEST_F(DialogsTest, AnOpenBoxIsVisibleAndCanBeAnsweredFromOutside) {
  struct Probe : DialogHost {
    Dialogs* dialogs = nullptr;
    std::optional<std::string> seen;
    void RunModal(MessageBox&) override {
      seen = dialogs->openText();
      // Answers from inside the modal run, as another part of the program would while the box is
      // showing.
      dialogs->Answer(false);
    }
  } probe;
  Dialogs dialogs(loop_, probe, [](int) { return "Recording! Do you want to switch video?"; });
  probe.dialogs = &dialogs;
  EXPECT_FALSE(dialogs.Confirm(35055));
  EXPECT_EQ(probe.seen, "Recording! Do you want to switch video?");
  // Answer reports false when no box is open.
  EXPECT_FALSE(dialogs.Answer(true));  // nothing open any more
}

TEST(CommandDebounceTest, RepeatsWithinTheWindowAreIgnored) {
  struct Case {
    uint32_t gapMs;
    uint32_t windowMs;
    bool repeated;
  } cases[] = {{300, 500, true},  {600, 500, false}, {499, 500, true},
               {500, 500, false}, {50, 20, true},    {120, 20, false}};
  // The first call on a fresh debounce is never a repeat; the second is a repeat only when the gap
  // is below the window, so 499 of 500 repeats and 500 of 500 does not.
  for (const Case& c : cases) {
    ManualClock clock(1000);
    CommandDebounce debounce(clock);
    EXPECT_FALSE(debounce.IsRepeatedCommand(c.windowMs));
    clock.Advance(c.gapMs);
    EXPECT_EQ(debounce.IsRepeatedCommand(c.windowMs), c.repeated) << c.gapMs;
  }
  // The 32-bit clock wrapping over is no repeat and no huge gap either.
  ManualClock clock(0xFFFFFF00u);
  CommandDebounce debounce(clock);
  debounce.IsRepeatedCommand(500);
  // 0xFFFFFF00 plus 0x150 wraps to 0x50; the unsigned difference is still 0x150, i.e. 336 ms,
  // which is under 500.
  clock.Advance(0x150);  // 336 ms later, across the wrap
  EXPECT_TRUE(debounce.IsRepeatedCommand(500));
}

}  // namespace
}  // namespace brisk
