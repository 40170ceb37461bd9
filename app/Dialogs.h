#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/DialogHost.h"
#include "platform/EventLoop.h"

namespace brisk {

// The main view's dialog operations. ShowMessage and Confirm use the
// program's own box, which answers OK by itself 5 seconds after it opens
// (on the event loop's clock), so an unattended Confirm answers true.
class Dialogs {
 public:
  static constexpr uint32_t kAutoOkMs = 5000;
  static constexpr uint32_t kAutoOkTimer = 1;

  Dialogs(EventLoop& loop, DialogHost& host, std::function<std::string(int)> strings);
  ~Dialogs();
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;

  void ShowMessage(int stringId);
  void ShowMessageText(std::string text);
  // True on OK, also when nobody answers within 5 s.
  bool Confirm(int stringId);
  bool ConfirmText(std::string text);

  // The text of the box open now, if any (for the automation interface).
  std::optional<std::string> openText() const;
  // Answers the open box as the user would (the automation interface and
  // tests); false when no box is open.
  bool Answer(bool ok);

 private:
  bool Run(std::string text, bool withCancel);
  void OnMessage(const Message& message);

  EventLoop& loop_;
  DialogHost& host_;
  std::function<std::string(int)> strings_;
  TargetId target_ = 0;
  MessageBox* open_ = nullptr;  // the innermost box being shown
};

// The 500 ms debounce of commands: answers true when the previous call was
// less than max(ms, 100) ago on the 32-bit millisecond clock (a clock that
// went backwards counts as no repeat). Every call stores the time.
class CommandDebounce {
 public:
  explicit CommandDebounce(const Clock& clock) : clock_(clock) {}
  bool IsRepeatedCommand(uint32_t ms);

 private:
  const Clock& clock_;
  uint32_t last_ = 0;
  bool any_ = false;
};

}  // namespace brisk
