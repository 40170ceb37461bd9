/*
 * Couples a ConfirmBox with a loop timer. Ask opens the box and starts a kSelfAnswerMs timer. The
 * first of the button press or the timer message calls Finish, which kills the timer and calls the
 * stored answer once.
 */
#include "schedule/TimedConfirm.h"

namespace brisk {

TimedConfirm::TimedConfirm(EventLoop& loop, ConfirmBox& box)
    : loop_(loop), box_(box), target_(loop.AddTarget([this](const Message& message) {
        if (message.message == kWmTimer && message.wparam == kTimerId && open()) {
          box_.Close();
          Finish(true);
        }
      })) {}

TimedConfirm::~TimedConfirm() {
  if (open()) {
    box_.Close();  // its button must not reach a gone object
  }
  loop_.RemoveTarget(target_);
}

void TimedConfirm::Ask(int stringId, std::function<void(bool ok)> answer) {
  if (open()) {
    answer(false);
    return;
  }
  answer_ = std::move(answer);
  // Each Ask gets a new number, and the box callback compares it, so a press from an earlier box
  // that arrives later is ignored.
  const unsigned question = ++question_;
  loop_.SetTimer(target_, kTimerId, kSelfAnswerMs);
  box_.Open(stringId, [this, question](bool ok) {
    if (question == question_ && open()) {
      Finish(ok);
    }
  });
}

void TimedConfirm::Finish(bool ok) {
  loop_.KillTimer(target_, kTimerId);
  // answer_ is moved out and cleared before the call, so open() is false inside the callback and
  // the callback may Ask again.
  std::function<void(bool)> answer = std::move(answer_);
  answer_ = nullptr;
  answer(ok);
}

}  // namespace brisk
