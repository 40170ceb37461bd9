#pragma once

#include <memory>

#include "app/qt/SettingsWindow.h"
#include "record/PrefilterPage.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace brisk {

class DeviceEncoder;

// The "Prefilter" page: the encoder's noise filters (median type, spatial
// and temporal filters with their levels, coring), over its model; a slider
// takes effect when it is let go.
class PrefilterPageView final : public SettingsPage {
 public:
  PrefilterPageView(CMervoBoxView& view, QWidget* parent);
  ~PrefilterPageView() override;
  QString Caption() const override { return caption_; }
  QWidget* Widget() override { return widget_; }
  void Refresh() override;

 private:
  void Fill();

  CMervoBoxView& view_;
  QString caption_;
  QWidget* widget_;
  std::unique_ptr<DeviceEncoder> encoder_;
  std::unique_ptr<PrefilterPage> page_;
  QComboBox* lists_[3] = {};
  QSlider* sliders_[6] = {};
  QLabel* texts_[6] = {};
  QRadioButton* spatial_[2] = {};   // fixed, dynamic
  QRadioButton* temporal_[2] = {};  // fixed, dynamic
};

}  // namespace brisk
