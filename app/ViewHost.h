#pragma once

#include <optional>
#include <string>

#include "app/DialogHost.h"
#include "channels/ChannelEntry.h"
#include "media/BrowserDisplay.h"
#include "media/StatusDisplay.h"

namespace brisk {

// What the main view needs of its front end (the Qt window, or a script in
// tests): drawing what changed, the dialogs, menus, full screen and the
// cursor. Every operation has a default that does nothing, so a test
// implements only what it looks at. The message boxes are DialogHost's, the
// browser's tiles BrowserDisplay's and the status panel StatusDisplay's.
class ViewHost : public DialogHost, public BrowserDisplay, public StatusDisplay {
 public:
  void RunModal(MessageBox& box) override { box.answered = true, box.ok = true; }

  // The view's state changed (mode, input, recording, channel, device): the
  // panels, menus and windows of the mode are drawn again from it.
  virtual void StateChanged() {}
  // An on-screen display changed (text, visibility, layout).
  virtual void OsdChanged() {}
  virtual void SetFullScreen(bool /*on*/) {}
  // In full screen: the control bar appears on mouse movement and goes.
  virtual void ShowControlBar(bool /*on*/) {}
  // The full-screen status window shows text for ms milliseconds.
  virtual void ShowFullScreenStatus(const std::string& /*text*/, int /*ms*/) {}
  // The pop-up menu of a mode: "Play Menu", "Mpeg2 Menu" or "TV".
  virtual void PopupMenu(const std::string& /*name*/) {}
  // The settings window, opened at the page with this caption.
  virtual void OpenSettings(const std::string& /*caption*/) {}
  virtual void ShowAbout() {}
  virtual void SetWaitCursor(bool /*on*/) {}
  // File dialogs; nothing when cancelled. filter as "mpg file(*.mpg)|*.mpg||".
  virtual std::optional<std::string> AskSaveFile(const std::string& /*initial*/,
                                                 const std::string& /*filter*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> AskOpenFile(const std::string& /*filter*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> ChooseFolder(const std::string& /*title*/,
                                                  const std::string& /*start*/) {
    return std::nullopt;
  }
  // A channel scan: progress window and busy panel.
  virtual void ScanStarted(int /*total*/) {}
  virtual void ScanProgress(int /*percent*/) {}
  virtual void ScanEnded() {}
  // The picture viewer shows a picture file (view mode 4).
  virtual void ShowPicture(const std::string& /*path*/) {}
  // The playback panel's read-out or slider changed.
  virtual void PlaybackChanged() {}
  // The channel just tuned, for the panel.
  virtual void ShowChannel(const ChannelEntry& /*channel*/) {}
  // Opens a document (the user guide) with the desktop's handler.
  virtual bool OpenWithDesktop(const std::string& /*path*/) { return false; }
  // The main window goes (after the shutdown sequence ran).
  virtual void CloseFrame() {}
  // A second start asked for us: shown maximised and brought to the front.
  virtual void Activate() {}
  // Writes a PNG of the main window; false when there is no window.
  virtual bool GrabWindow(const std::string& /*path*/) { return false; }
};

}  // namespace brisk
