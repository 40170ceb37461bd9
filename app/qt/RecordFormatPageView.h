#pragma once

#include <memory>

#include "app/qt/SettingsWindow.h"
#include "record/RecordFormatPage.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace brisk {

// The "RecordFormat" page: the record formats with the current one marked,
// the selected one's description, and "Set as &Current", "&Add", "&Modify"
// and "&Delete" (the last three open the format editor).
class RecordFormatPageView final : public SettingsPage {
 public:
  RecordFormatPageView(CMervoBoxView& view, QWidget* parent);
  ~RecordFormatPageView() override;
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  void Edit(bool isNew);

  CMervoBoxView& view_;
  QString caption_;
  QWidget* widget_;
  std::unique_ptr<RecordFormatPage> page_;
  bool filling_ = false;
  QListWidget* list_ = nullptr;
  QLabel* description_ = nullptr;
  QPushButton* current_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* modify_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace brisk
