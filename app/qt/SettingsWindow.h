#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QStackedWidget;
class QTreeWidget;

namespace brisk {

class CMervoBoxView;
class ResourceModule;
class ScheduleModels;

// A page of the settings window: a caption (a string-table text) and a
// widget that refreshes itself from its model whenever it is shown.
class SettingsPage {
 public:
  virtual ~SettingsPage() = default;
  virtual QString Caption() const = 0;
  virtual QWidget* Widget() = 0;
  virtual void Refresh() {}
  // The window closes.
  virtual void WindowClosed() {}
};

// The settings window: a tree of pages on the left, the page on the right,
// "Close" below. Modeless; made hidden at start and opened at a page.
// Closing it hands the channel list back to the view (the current channel
// is found again, tuned, and the list and settings are saved).
class SettingsWindow : public QDialog {
 public:
  SettingsWindow(CMervoBoxView& view, const ResourceModule& resources, QWidget* parent);
  ~SettingsWindow() override;

  // Shows the window at the page whose caption equals caption.
  void OpenAt(const QString& caption);
  QStringList Captions() const;
  // The page on show reads its model again (a scan moved on, ...).
  void RefreshCurrent();

 protected:
  void done(int result) override;

 private:
  void AddPage(SettingsPage* page);
  void ShowPage(int index);

  CMervoBoxView& view_;
  QTreeWidget* tree_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::vector<SettingsPage*> pages_;
  std::unique_ptr<ScheduleModels> schedule_;
};

}  // namespace brisk
