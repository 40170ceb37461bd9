#pragma once

#include <memory>

#include "app/qt/SettingsWindow.h"
#include "channels/ChannelPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTreeWidget;

namespace brisk {

// The "Tv" page: country, city, cable or air, the video standard, the
// channel list with its editing, fine tuning and the scan, over its model.
class TvPageView final : public SettingsPage {
 public:
  TvPageView(CMervoBoxView& view, QWidget* parent);
  ~TvPageView() override;
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;
  void WindowClosed() override;

 private:
  void FillRows();
  bool eventFilterKey(int key);

  CMervoBoxView& view_;
  QString caption_;
  QWidget* widget_;
  std::unique_ptr<ChannelPage> page_;
  bool filling_ = false;
  bool opened_ = false;
  QComboBox* country_ = nullptr;
  QComboBox* city_ = nullptr;
  QRadioButton* kinds_[3] = {};
  QComboBox* standard_ = nullptr;
  QCheckBox* favourites_ = nullptr;
  QCheckBox* reserve_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QSpinBox* freq_ = nullptr;
  QSlider* fine_ = nullptr;
  QPushButton* rename_ = nullptr;
  QPushButton* enter_ = nullptr;
  QPushButton* favour_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* search_ = nullptr;
};

}  // namespace brisk
