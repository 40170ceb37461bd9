/*
 * Checks a confirmation box that answers by itself: Ask opens message 46 and records each callback
 * answer, ManualClock advances drive the five-second timeout on the EventLoop, and box_.Press
 * stands in for a button.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/ManualClock.h"
#include "schedule/TimedConfirm.h"
#include "tests/schedule/ScheduleFakes.h"

namespace brisk {
namespace {

class TimedConfirmTest : public ::testing::Test {
 protected:
  void Ask() {
    confirm_.Ask(46, [this](bool ok) { answers_.push_back(ok); });
  }

  ManualClock clock_;
  // Members are built in declaration order, and each of loop_ and confirm_ needs the one declared
  // before it.
  EventLoop loop_{clock_};
  test::ScriptedConfirmBox box_;
  TimedConfirm confirm_{loop_, box_};
  std::vector<bool> answers_;
};

TEST_F(TimedConfirmTest, UnansweredBoxClosesAndAnswersOkAfterFiveSeconds) {
  Ask();
  clock_.Advance(4999);
  EXPECT_TRUE(answers_.empty());
  clock_.Advance(1);
  EXPECT_EQ(answers_, std::vector<bool>{true});
  EXPECT_EQ(box_.closed, 1);
  box_.Press(false);  // too late: the question was answered
  EXPECT_EQ(answers_, std::vector<bool>{true});
}

TEST_F(TimedConfirmTest, ButtonAnswersOnceAndStopsTheTimer) {
  for (bool ok : {false, true}) {
    answers_.clear();
    Ask();
    clock_.Advance(2000);
    box_.Press(ok);
    clock_.Advance(10000);
    EXPECT_EQ(answers_, std::vector<bool>{ok});
  }
  // A pressed button never counts as a close of the box; only the timeout closes it.
  EXPECT_EQ(box_.closed, 0);
}

TEST_F(TimedConfirmTest, SecondQuestionWhileOneIsOpenIsAnsweredCancel) {
  Ask();
  Ask();
  // The second question is answered false at once without opening a box, and the first still times
  // out with true.
  EXPECT_EQ(answers_, std::vector<bool>{false});
  EXPECT_EQ(box_.opened.size(), 1u);
  clock_.Advance(5000);
  EXPECT_EQ(answers_, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace brisk
