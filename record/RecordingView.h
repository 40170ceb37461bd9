#pragma once

#include <optional>
#include <string>

namespace brisk {

// How the recording session talks to the person: the main window's status
// display, message boxes, save dialog, indicator, menus and panels. The
// front end implements it; the defaults do nothing.
class RecordingView {
 public:
  virtual ~RecordingView() = default;

  // The on-screen status window shows string stringId for ms milliseconds.
  virtual void ShowStatus(int /*stringId*/, int /*ms*/) {}
  // A message box with string stringId and OK.
  virtual void ShowMessage(int /*stringId*/) {}
  // A message box with a text of the program's own, for failures the
  // string table has no entry for.
  virtual void ShowText(const std::string& /*text*/) {}
  // The save-file dialog starting at initialName with filter (for example
  // "mpg file(*.mpg)|*.mpg||"); the chosen path, nothing when cancelled. The
  // dialog itself asks before an existing file is replaced.
  virtual std::optional<std::string> AskSaveFile(const std::string& /*initialName*/,
                                                 const std::string& /*filter*/) {
    return std::nullopt;
  }
  virtual void LeaveFullScreen() {}
  // The recording indicator with string 8 ("Record"), shown or hidden.
  virtual void ShowRecordIndicator(bool /*on*/) {}
  // Menu item "Record" checked and "Search" disabled while recording.
  virtual void SetRecordMenus(bool /*recording*/) {}
  // The panels show the recording state again.
  virtual void RefreshPanel() {}
  // The browser reads its video folder again.
  virtual void RefreshBrowserVideos() {}
};

}  // namespace brisk
