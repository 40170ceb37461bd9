#pragma once

#include "app/qt/SettingsWindow.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace brisk {

// The "Video" page: the input, the analogue standard and the five picture
// controls with "Def". Every change goes to the device at once.
class VideoPageView final : public SettingsPage {
 public:
  VideoPageView(CMervoBoxView& view, QWidget* parent);
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  CMervoBoxView& view_;
  QString caption_;
  QWidget* widget_;
  QRadioButton* inputs_[4] = {};
  QComboBox* standard_ = nullptr;
  QSlider* pictures_[5] = {};
  QLabel* values_[5] = {};
};

}  // namespace brisk
