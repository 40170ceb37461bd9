/*
 * Builds the Video settings page and ties each control to the view. The constructor lays out the
 * input radio buttons, the standard combo box, five picture sliders with value labels and a
 * defaults button. Each handler writes its change to the device through view_.capture() and to
 * view_.settings(). Refresh then redraws every control from those settings and the device state,
 * so a change the device refused shows up as reverted.
 */
#include "app/qt/VideoPageView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "channels/VideoStandards.h"
#include "device/PictureControls.h"

namespace brisk {
namespace {

constexpr int kCaptionString = 16;
constexpr int kFirstPictureCaption = 35044;
const char* const kInputNames[4] = {"SVideo", "VideoIn", "DV", "TV"};

// Index 0..4 picks brightness, contrast, hue, saturation or sharpness. The same index selects
// PictureRanges[i] and caption string kFirstPictureCaption + i, so all three orders must match.
// There is no range check.
int& PictureValue(ProgramSettings& s, int i) {
  int* values[5] = {&s.brightness, &s.contrast, &s.hue, &s.saturation, &s.sharpness};
  return *values[i];
}

}  // namespace

VideoPageView::VideoPageView(CMervoBoxView& view, QWidget* parent)
    : view_(view),
      caption_(QString::fromStdString(view.String(kCaptionString))),
      widget_(new QWidget(parent)) {
  auto* layout = new QVBoxLayout(widget_);
  auto* inputBox = new QGroupBox(QObject::tr("Input"));
  auto* inputRow = new QHBoxLayout(inputBox);
  for (int i = 0; i < 4; ++i) {
    inputs_[i] = new QRadioButton(kInputNames[i]);
    QObject::connect(inputs_[i], &QRadioButton::clicked, widget_, [this, i] {
      // The view numbers inputs from 1, so radio button 0 is input 1. Refresh compares
      // currentInput() with i + 1 in the same way.
      view_.SelectInput(i + 1);
      Refresh();
    });
    inputRow->addWidget(inputs_[i]);
  }
  inputRow->addStretch(1);
  layout->addWidget(inputBox);
  auto* standardRow = new QHBoxLayout();
  standardRow->addWidget(new QLabel(QObject::tr("Video standard")));
  standard_ = new QComboBox();
  QObject::connect(standard_, &QComboBox::activated, widget_, [this](int index) {
    const int32_t value = standard_->itemData(index).toInt();
    // The settings take the new standard only if the device accepted it. Refresh then reselects
    // the stored value, so a refused choice snaps back.
    if (Succeeded(view_.capture().SetAnalogStandard(value))) {
      view_.settings().standard = value;
    }
    Refresh();
  });
  standardRow->addWidget(standard_, 1);
  layout->addLayout(standardRow);
  auto* pictureBox = new QGroupBox(QObject::tr("Picture"));
  auto* grid = new QGridLayout(pictureBox);
  for (int i = 0; i < 5; ++i) {
    const PictureRange& range = PictureRanges[i];
    grid->addWidget(new QLabel(QString::fromStdString(view.String(kFirstPictureCaption + i))), i,
                    0);
    pictures_[i] = new QSlider(Qt::Horizontal);
    pictures_[i]->setRange(range.minimum, range.maximum);
    values_[i] = new QLabel();
    values_[i]->setMinimumWidth(36);
    QObject::connect(pictures_[i], &QSlider::valueChanged, widget_, [this, i](int value) {
      // This ignores changes that did not come from a drag or a focused keyboard step. Refresh
      // sets values with signals blocked as well.
      if (!pictures_[i]->isSliderDown() && !pictures_[i]->hasFocus()) {
        return;  // filled from the settings
      }
      PictureValue(view_.settings(), i) = value;
      view_.capture().SetPictureProperty(PictureRanges[i].property, value);
      values_[i]->setNum(value);
    });
    grid->addWidget(pictures_[i], i, 1);
    grid->addWidget(values_[i], i, 2);
  }
  auto* defaults = new QPushButton(QObject::tr("Def"));
  QObject::connect(defaults, &QPushButton::clicked, widget_, [this] {
    // After the view handles command 4125, Refresh shows whatever the settings hold.
    view_.OnCommand(4125);
    Refresh();
  });
  grid->addWidget(defaults, 5, 2);
  layout->addWidget(pictureBox);
  layout->addStretch(1);
}

void VideoPageView::Refresh() {
  const bool ready = view_.deviceReady();
  for (int i = 0; i < 4; ++i) {
    // The fourth button (TV) also needs a tuner; the others only need the device to be ready.
    const bool tuner = i != 3 || view_.capture().hasTuner();
    inputs_[i]->setEnabled(ready && tuner);
    inputs_[i]->setChecked(view_.currentInput() == i + 1);
  }
  // The combo box is rebuilt on every refresh. If no flag matches the stored standard, the first
  // item added stays current.
  standard_->clear();
  for (const VideoStandardName& standard : kVideoStandards) {
    standard_->addItem(QString::fromUtf8(standard.name), standard.flag);
    if (standard.flag == view_.settings().standard) {
      standard_->setCurrentIndex(standard_->count() - 1);
    }
  }
  standard_->setEnabled(ready);
  for (int i = 0; i < 5; ++i) {
    const int value = PictureValue(view_.settings(), i);
    pictures_[i]->blockSignals(true);
    pictures_[i]->setValue(value);
    pictures_[i]->blockSignals(false);
    pictures_[i]->setEnabled(ready);
    values_[i]->setNum(value);
  }
}

}  // namespace brisk
