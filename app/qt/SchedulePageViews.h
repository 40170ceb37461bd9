#pragma once

#include <memory>

#include "app/qt/SettingsWindow.h"
#include "schedule/ScheduleDialogs.h"
#include "schedule/TimeRecordEditor.h"
#include "schedule/TimeRecordPage.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QTimeEdit;
class QTreeWidget;

namespace brisk {

// The two timetable pages' models and how they talk to the person and to
// the settings window (switching between the list and the edit page).
class ScheduleModels final : public ScheduleDialogs {
 public:
  ScheduleModels(CMervoBoxView& view, SettingsWindow& window);
  TimeRecordEditor& editor() { return *editor_; }
  TimeRecordPage& list() { return *list_; }

  void ShowMessage(int stringId) override;
  void ShowText(const std::string& text) override;
  void SwitchPage(int pageStringId) override;
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override;

 private:
  CMervoBoxView& view_;
  SettingsWindow& window_;
  std::unique_ptr<TimeRecordEditor> editor_;
  std::unique_ptr<TimeRecordPage> list_;
};

// "TimeRecord": the timetable as a list with "&Add", "&Modify", "&Delete".
class TimeRecordPageView final : public SettingsPage {
 public:
  TimeRecordPageView(CMervoBoxView& view, ScheduleModels& models, QWidget* parent);
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  ScheduleModels& models_;
  QString caption_;
  QWidget* widget_;
  QTreeWidget* rows_ = nullptr;
  bool filling_ = false;
};

// "TimeRecordElem": one entry's name, days or date, time, length, source,
// channel, format, file, once-only and shut-down, with "Apply" and "Cancel".
class TimeRecordElemView final : public SettingsPage {
 public:
  TimeRecordElemView(CMervoBoxView& view, ScheduleModels& models, QWidget* parent);
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  void Store();  // the controls into the editor
  void Enable();

  ScheduleModels& models_;
  QString caption_;
  QWidget* widget_;
  QLineEdit* name_ = nullptr;
  QCheckBox* once_ = nullptr;
  QCheckBox* shutDown_ = nullptr;
  QListWidget* days_ = nullptr;
  QDateEdit* date_ = nullptr;
  QTimeEdit* time_ = nullptr;
  QTimeEdit* length_ = nullptr;
  QComboBox* source_ = nullptr;
  QComboBox* channel_ = nullptr;
  QComboBox* format_ = nullptr;
  QLineEdit* video_ = nullptr;
};

}  // namespace brisk
