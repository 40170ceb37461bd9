/*
 * Runs the program's message boxes through the host's modal loop, while an event-loop timer closes
 * any unanswered box as OK after kAutoOkMs. Boxes can nest: open_ points to the innermost box,
 * which lives in the frame of its Run call, and each Run restores the outer box when it returns.
 * CommandDebounce compares call times on the wrapping 32-bit millisecond clock.
 */
#include "app/Dialogs.h"

#include <algorithm>

namespace brisk {

Dialogs::Dialogs(EventLoop& loop, DialogHost& host, std::function<std::string(int)> strings)
    : loop_(loop), host_(host), strings_(std::move(strings)) {
  // This target receives the kAutoOkTimer messages; the destructor removes it.
  target_ = loop_.AddTarget([this](const Message& m) { OnMessage(m); });
}

Dialogs::~Dialogs() {
  loop_.RemoveTarget(target_);
}

void Dialogs::ShowMessage(int stringId) {
  // Without a string table the box shows empty text.
  ShowMessageText(strings_ ? strings_(stringId) : std::string());
}

void Dialogs::ShowMessageText(std::string text) {
  Run(std::move(text), false);
}

bool Dialogs::Confirm(int stringId) {
  return ConfirmText(strings_ ? strings_(stringId) : std::string());
}

bool Dialogs::ConfirmText(std::string text) {
  return Run(std::move(text), true);
}

std::optional<std::string> Dialogs::openText() const {
  if (open_ == nullptr) {
    return std::nullopt;
  }
  return open_->text;
}

bool Dialogs::Answer(bool ok) {
  if (open_ == nullptr || open_->answered) {
    return false;
  }
  open_->answered = true;
  // A box without Cancel always reports OK, so Answer(false) on ShowMessage still sets ok.
  open_->ok = ok || !open_->withCancel;
  return true;
}

bool Dialogs::Run(std::string text, bool withCancel) {
  // open_ points at this stack object only while RunModal runs; it is reset before the frame ends.
  MessageBox box{std::move(text), withCancel};
  MessageBox* outer = open_;
  open_ = &box;
  // All boxes share one timer id, so the innermost box takes the timer over.
  loop_.SetTimer(target_, kAutoOkTimer, kAutoOkMs);
  host_.RunModal(box);
  open_ = outer;
  if (outer != nullptr) {
    // The outer box gets its time again (its timer was taken over).
    loop_.SetTimer(target_, kAutoOkTimer, kAutoOkMs);
  } else {
    loop_.KillTimer(target_, kAutoOkTimer);
  }
  // A box that closed without being answered counts as Cancel.
  return box.answered && box.ok;
}

void Dialogs::OnMessage(const Message& message) {
  if (message.message == kWmTimer && message.wparam == kAutoOkTimer) {
    // Closes the box as if OK had been pressed.
    Answer(true);
  }
}

bool CommandDebounce::IsRepeatedCommand(uint32_t ms) {
  const uint32_t now = static_cast<uint32_t>(clock_.MonotonicMs());
  // The signed difference survives wrapping: last_ 0xFFFFFFF0 and now 0x10 give 32 ms, a repeat. A
  // negative difference is never a repeat. An ms below 100 is raised to 100.
  const bool repeated =
      any_ && static_cast<int32_t>(now - last_) >= 0 &&
      static_cast<int32_t>(now - last_) < static_cast<int32_t>(std::max<uint32_t>(ms, 100));
  last_ = now;
  any_ = true;
  return repeated;
}

}  // namespace brisk
