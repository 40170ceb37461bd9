#pragma once

#include <optional>
#include <string>

namespace brisk {

// The save-file dialog of the edit page's "browse" button.
struct SaveFileRequest {
  std::string filterName;  // "MPEG Files (*.mpg)"
  std::string pattern;     // "*.mpg"
  std::string defaultExtension;
  std::string initialPath;
  // Always: an overwrite prompt, no read-only box, paths up to kMaxPath.
  static constexpr int kMaxPath = 260;
};

// How the schedule pages talk to the person and to the settings window.
// The front end implements it; tests script it.
class ScheduleDialogs {
 public:
  virtual ~ScheduleDialogs() = default;

  // A message box with the text of a string-table entry and an OK button.
  virtual void ShowMessage(int stringId) = 0;
  // The same box with a text of its own (for messages the table lacks).
  virtual void ShowText(const std::string& text) = 0;
  // The settings window shows the page whose caption is that string (14
  // "TimeRecord", 17 "TimeRecordElem").
  virtual void SwitchPage(int pageStringId) = 0;
  // The chosen path, or none when the dialog was cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) = 0;
};

}  // namespace brisk
