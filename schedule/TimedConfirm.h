#pragma once

#include <functional>

#include "platform/EventLoop.h"
#include "schedule/ConfirmBox.h"

namespace brisk {

// The main program's confirmation: a ConfirmBox that answers OK by itself
// when nobody has pressed a button within 5 s of the loop's clock, so an
// unattended computer still goes on.
class TimedConfirm {
 public:
  static constexpr uint32_t kSelfAnswerMs = 5000;

  TimedConfirm(EventLoop& loop, ConfirmBox& box);
  ~TimedConfirm();
  TimedConfirm(const TimedConfirm&) = delete;
  TimedConfirm& operator=(const TimedConfirm&) = delete;

  // Shows the question; answer gets true for OK. While a question is open a
  // second one is answered Cancel at once.
  void Ask(int stringId, std::function<void(bool ok)> answer);
  bool open() const { return static_cast<bool>(answer_); }

 private:
  static constexpr uint32_t kTimerId = 1;

  void Finish(bool ok);

  EventLoop& loop_;
  ConfirmBox& box_;
  TargetId target_;
  std::function<void(bool)> answer_;
  unsigned question_ = 0;  // tells a late button press of an old box apart
};

}  // namespace brisk
