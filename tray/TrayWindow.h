#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "schedule/TrayProgram.h"

class QMenu;

namespace brisk {

class ResourceModule;

// MervoTray's face: the icon in the desktop's tray with its menu (run, about,
// exit; a double-click runs). Without a tray the program runs hidden and
// does all its work all the same.
class TrayWindow : public QObject, public TrayHost {
 public:
  TrayWindow(const ResourceModule& resources, const std::string& dataFolder);
  ~TrayWindow() override;

  void Attach(TrayProgram* program);
  bool iconShown() const { return icon_ != nullptr && icon_->isVisible(); }

  // TrayHost
  bool Confirm(const std::string& text) override;
  void ShowAbout() override;
  void RemoveIcon() override;
  void EndTray() override;
  void Log(const std::string& line) override;

 private:
  const ResourceModule& resources_;
  std::string dataFolder_;
  TrayProgram* program_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace brisk
