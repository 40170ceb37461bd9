/*
 * Applies each control action of the Advanced page straight to the shared ProgramSettings, and
 * reaches outside only through the host callbacks and the autostart entry. The quality slider
 * keeps its own position. Show resets that position from the settings, and only ReleaseQuality
 * copies it back, so moving the slider without letting go leaves the stored quality as it was.
 * Both folder buttons go through host_.chooseFolder. The record folder is also reported to
 * recordFolderChanged, while the snapshot folder must exist as a directory before it is stored.
 */
#include "app/AdvancedPage.h"

#include <algorithm>
#include <filesystem>

namespace brisk {

AdvancedPage::AdvancedPage(ProgramSettings& settings, AutostartEntry& autostart,
                           std::string trayProgram, AdvancedPageHost host,
                           std::string selectDirectoryTitle)
    : settings_(settings),
      autostart_(autostart),
      trayProgram_(std::move(trayProgram)),
      host_(std::move(host)),
      title_(std::move(selectDirectoryTitle)) {
  // Calling Show here makes qualityPosition_ start from the stored quality instead of its default
  // 0.
  Show();
}

void AdvancedPage::Show() {
  // The clamp affects only what the slider shows: a stored 150 shows as 100, but
  // settings_.snapQuality keeps 150 until a release writes the position back.
  qualityPosition_ = std::clamp(settings_.snapQuality, kQualityMin, kQualityMax);
}

bool AdvancedPage::BrowseRecordPath() {
  if (!host_.chooseFolder) {
    return false;
  }
  std::optional<std::string> chosen = host_.chooseFolder(title_, settings_.recordPath);
  // An empty answer counts as cancelled, so browsing can never store an empty record folder.
  if (!chosen || chosen->empty()) {
    return false;
  }
  settings_.recordPath = *chosen;
  // The listener is told only after the setting changed, and gets the stored path.
  if (host_.recordFolderChanged) {
    host_.recordFolderChanged(settings_.recordPath);
  }
  return true;
}

void AdvancedPage::OpenRecordPath() const {
  if (host_.openFolder) {
    host_.openFolder(settings_.recordPath);
  }
}

bool AdvancedPage::BrowseSnapPath() {
  if (!host_.chooseFolder) {
    return false;
  }
  std::optional<std::string> chosen = host_.chooseFolder(title_, settings_.snapPath);
  if (!chosen || chosen->empty()) {
    return false;
  }
  // Made level by level: every missing parent is created too.
  std::error_code error;
  // Errors go into error instead of throwing. The is_directory test below decides the result, so a
  // folder that already existed passes too.
  std::filesystem::create_directories(*chosen, error);
  if (!std::filesystem::is_directory(*chosen, error)) {
    return false;
  }
  settings_.snapPath = *chosen;
  return true;
}

void AdvancedPage::OpenSnapPath() const {
  if (host_.openFolder) {
    host_.openFolder(settings_.snapPath);
  }
}

void AdvancedPage::ChooseRecordMode(int mode) {
  // Any other mode is ignored and the previous one stays.
  if (mode >= 0 && mode <= 2) {
    settings_.recordRecMode = mode;
  }
}

void AdvancedPage::ChooseSnapBmp(bool bmp) {
  settings_.snapBmp = bmp ? 1 : 0;
}

void AdvancedPage::MoveQuality(int position) {
  if (QualityEnabled()) {
    qualityPosition_ = std::clamp(position, kQualityMin, kQualityMax);
  }
}

void AdvancedPage::ReleaseQuality(int position) {
  if (QualityEnabled()) {
    // MoveQuality clamps first, so the stored quality is always 0 to 100: a release at -5 stores
    // 0.
    MoveQuality(position);
    settings_.snapQuality = qualityPosition_;
  }
}

bool AdvancedPage::ToggleAutoRun() {
  // The new state is the inverse of the setting, not of whether the entry exists. The setting
  // changes only when Enable or Disable reports success.
  const bool on = !autoRun();
  const bool done = on ? autostart_.Enable(trayProgram_) : autostart_.Disable();
  if (!done) {
    return false;
  }
  settings_.autoRun = on ? 1 : 0;
  return true;
}

void AdvancedPage::ToggleUsb2() {
  if (host_.setUsb2) {
    // The stored value is the mode the device answers, not the one asked for, so a refused switch
    // leaves the setting matching the device.
    settings_.usb20 = host_.setUsb2(!usb2()) ? 1 : 0;
  }
}

}  // namespace brisk
