#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ProgramSettings.h"
#include "platform/AutostartEntry.h"

namespace brisk {

// What the "Advanced" page needs from around it: the folder chooser, the
// desktop's file manager, the capture layer's record folder and the
// device's USB 2.0 mode.
struct AdvancedPageHost {
  // A folder chooser titled title, starting at start; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& title, const std::string& start)>
      chooseFolder;
  // Shows the folder in the desktop's file manager.
  std::function<void(const std::string& folder)> openFolder;
  // The record folder changed: the capture layer records there from now on.
  std::function<void(const std::string& folder)> recordFolderChanged;
  // Switches the device's USB 2.0 mode; answers the mode the device then
  // reports. Unset: there is no device and the setting stays.
  std::function<bool(bool on)> setUsb2;
};

// The rules of the settings page "Advanced", without its widgets: the two
// folders, the file-naming mode, the snapshot format and quality, "Auto Run"
// and USB 2.0. Every change goes into the settings at once; nothing is
// written to a file here (the settings are saved with the settings window
// and at exit), except the autostart entry, which "Auto Run" writes or
// deletes at once.
class AdvancedPage {
 public:
  static constexpr int kQualityMin = 0;
  static constexpr int kQualityMax = 100;

  // selectDirectoryTitle is string 42; trayProgram the full path of the
  // tray program the autostart entry starts.
  AdvancedPage(ProgramSettings& settings, AutostartEntry& autostart, std::string trayProgram,
               AdvancedPageHost host, std::string selectDirectoryTitle);

  // The page is shown: the controls follow the settings again.
  void Show();

  // What the controls show.
  const std::string& recordPath() const { return settings_.recordPath; }
  const std::string& snapPath() const { return settings_.snapPath; }
  int recordMode() const { return settings_.recordRecMode; }  // the checked radio, 0 to 2
  bool snapBmp() const { return settings_.snapBmp != 0; }
  int qualityPosition() const { return qualityPosition_; }
  std::string QualityText() const { return std::to_string(qualityPosition_); }
  bool QualityEnabled() const { return !snapBmp(); }
  bool autoRun() const { return settings_.autoRun != 0; }
  bool usb2() const { return settings_.usb20 != 0; }
  bool Usb2Enabled() const { return static_cast<bool>(host_.setUsb2); }

  // "B&rowse" and ">>" of the record folder; "Brow&se" and ">>" of the
  // snapshot folder. A chosen snapshot folder is created with its parents.
  // False when nothing changed (cancelled, or the folder cannot be made).
  bool BrowseRecordPath();
  void OpenRecordPath() const;
  bool BrowseSnapPath();
  void OpenSnapPath() const;

  // The three naming radios: 0 default name, 1 ask before, 2 rename after.
  void ChooseRecordMode(int mode);
  // "BMP" (true) or "JPEG" (false).
  void ChooseSnapBmp(bool bmp);
  // The quality slider moves (the number beside it follows) and is let go
  // (the quality is stored). Both are ignored while "BMP" is chosen.
  void MoveQuality(int position);
  void ReleaseQuality(int position);
  // "&Auto Run": toggles the setting and writes or deletes the entry at
  // once. False (and the setting unchanged) when the entry cannot be made.
  bool ToggleAutoRun();
  // "USB 2.0": toggles the device's mode and keeps what the device reports.
  void ToggleUsb2();

 private:
  ProgramSettings& settings_;
  AutostartEntry& autostart_;
  std::string trayProgram_;
  AdvancedPageHost host_;
  std::string title_;
  int qualityPosition_ = 0;
};

}  // namespace brisk
