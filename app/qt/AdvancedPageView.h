#pragma once

#include <QWidget>
#include <memory>

#include "app/AdvancedPage.h"
#include "app/qt/SettingsWindow.h"
#include "platform/AutostartEntry.h"

class QLineEdit;
class QRadioButton;
class QSlider;
class QLabel;
class QCheckBox;

namespace brisk {

// The "Advanced" page: the two folders, the file naming of recordings, the
// snapshot format and quality, "Auto Run" and USB 2.0, over its model.
class AdvancedPageView final : public SettingsPage {
 public:
  AdvancedPageView(CMervoBoxView& view, const ResourceModule& resources, QWidget* parent);
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  CMervoBoxView& view_;
  QString caption_;
  QWidget* widget_;
  AutostartEntry autostart_;
  std::unique_ptr<AdvancedPage> page_;
  QLineEdit* recordPath_ = nullptr;
  QLineEdit* snapPath_ = nullptr;
  QRadioButton* modes_[3] = {};
  QRadioButton* bmp_ = nullptr;
  QRadioButton* jpeg_ = nullptr;
  QSlider* quality_ = nullptr;
  QLabel* qualityText_ = nullptr;
  QCheckBox* autoRun_ = nullptr;
  QCheckBox* usb2_ = nullptr;
};

}  // namespace brisk
