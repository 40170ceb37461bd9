#pragma once

#include <memory>

#include "app/qt/SettingsWindow.h"
#include "record/DiskPage.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace brisk {

// The "Disk" page: the disks with their space and the marks of the ones
// recordings may use, the space to keep free, the video folder, the
// maximum length and what happens at either limit, over its model.
class DiskPageView final : public SettingsPage {
 public:
  DiskPageView(CMervoBoxView& view, QWidget* parent);
  ~DiskPageView() override;
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  void MarksChanged();

  CMervoBoxView& view_;
  QString caption_;
  QWidget* widget_;
  std::unique_ptr<DiskPage> page_;
  bool filling_ = false;
  QTreeWidget* disks_ = nullptr;
  QSpinBox* reserved_ = nullptr;
  QSpinBox* maxLength_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QRadioButton* noSpace_[2] = {};
  QRadioButton* atMax_[2] = {};
};

}  // namespace brisk
