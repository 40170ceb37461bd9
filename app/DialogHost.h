#pragma once

#include <functional>
#include <string>

namespace brisk {

// A message box the program shows: its text and whether it has a Cancel
// button. answered and ok are set when the user (or the box's own timer)
// closes it.
struct MessageBox {
  std::string text;
  bool withCancel = false;
  bool answered = false;
  bool ok = false;
};

// What the front end does for the program's message boxes: show the box
// modally and keep the program's event loop running (its timers and posted
// messages) until box.answered turns true, either because the user pressed
// a button (the host sets answered and ok) or because the box's timer ran
// out. Tests implement it with scripted answers.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual void RunModal(MessageBox& box) = 0;
};

}  // namespace brisk
