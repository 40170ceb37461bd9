#pragma once

#include <functional>

namespace brisk {

// A message box with OK and Cancel, as the front end shows it. Open shows
// the text of a string-table entry; answered is called once when the person
// presses a button. Close takes the box away without calling answered.
class ConfirmBox {
 public:
  virtual ~ConfirmBox() = default;

  virtual void Open(int stringId, std::function<void(bool ok)> answered) = 0;
  virtual void Close() = 0;
};

}  // namespace brisk
