/*
 * Builds the Qt controls of the prefilter settings page and keeps them in step with a
 * PrefilterPage model, which reaches the capture device's encoder through DeviceEncoder. A
 * released slider, a radio click or the Default button goes to the model first, and Fill then
 * copies every control's state back out of it. A list choice is passed to the model without a
 * redraw. Refresh is the entry used from outside to reload the page.
 */
#include "app/qt/PrefilterPageView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "device/EncoderControl.h"

namespace brisk {

// The page's encoder: the capture device's, found anew at each call so a
// device that came or went is followed.
class DeviceEncoder final : public PrefilterEncoder {
 public:
  explicit DeviceEncoder(CMervoBoxView& view) : view_(view) {}
  bool GetPrefilterInfo(PrefilterInfo& block) override {
    // When no device is ready this reports failure without touching the capture object; otherwise
    // the encoder's own result decides.
    return view_.deviceReady() && view_.capture().Encoder().GetPrefilterInfo(&block);
  }
  bool SetPrefilterInfo(const PrefilterInfo& block) override {
    return view_.deviceReady() && view_.capture().Encoder().SetPrefilterInfo(block);
  }

 private:
  CMervoBoxView& view_;
};

namespace {

constexpr int kCaptionString = 12;
const char* const kListNames[3] = {"Median filter", "Luma spatial filter", "Chroma spatial filter"};
const char* const kSliderNames[6] = {"Luma coring high",  "Luma coring low", "Chroma coring high",
                                     "Chroma coring low", "Spatial level",   "Temporal level"};

}  // namespace

PrefilterPageView::PrefilterPageView(CMervoBoxView& view, QWidget* parent)
    : view_(view),
      caption_(QString::fromStdString(view.String(kCaptionString))),
      widget_(new QWidget(parent)),
      encoder_(std::make_unique<DeviceEncoder>(view)) {
  if (caption_.isEmpty()) {
    caption_ = "Prefilter";
  }
  // encoder_ must exist here because the page gets its raw pointer. It is declared before page_,
  // so it is also destroyed after it and the page never holds a dangling encoder.
  page_ = std::make_unique<PrefilterPage>(
      view.prefilter(), encoder_.get(),
      [&view](std::string_view text) { view.dialogs().ShowMessageText(std::string(text)); });
  auto* layout = new QVBoxLayout(widget_);
  auto* grid = new QGridLayout();
  for (int i = 0; i < 3; ++i) {
    const auto list = static_cast<PrefilterPage::List>(i);
    grid->addWidget(new QLabel(QObject::tr(kListNames[i])), i, 0);
    lists_[i] = new QComboBox();
    // Entries are labelled Type 0, Type 1 and so on, so a combo index is the model's entry index
    // unchanged; choosing the third item sends 2.
    for (int entry = 0; entry < PrefilterPage::ListSize(list); ++entry) {
      lists_[i]->addItem(QObject::tr("Type %1").arg(entry));
    }
    // activated fires only on a user choice, not on Fill's setCurrentIndex, so filling the combo
    // cannot feed back into the model.
    QObject::connect(lists_[i], &QComboBox::activated, widget_,
                     [this, list](int index) { page_->ChooseListEntry(list, index); });
    grid->addWidget(lists_[i], i, 1, 1, 2);
  }
  for (int i = 0; i < 6; ++i) {
    const auto slider = static_cast<PrefilterPage::Slider>(i);
    const PrefilterPage::Range range = PrefilterPage::SliderRange(slider);
    grid->addWidget(new QLabel(QObject::tr(kSliderNames[i])), 3 + i, 0);
    sliders_[i] = new QSlider(Qt::Horizontal);
    sliders_[i]->setRange(range.min, range.max);
    texts_[i] = new QLabel();
    texts_[i]->setMinimumWidth(36);
    // While dragging, the label shows the raw position. Only the release commits the value, after
    // which Fill replaces the label with the model's own text for that slider.
    QObject::connect(sliders_[i], &QSlider::sliderMoved, widget_,
                     [this, i](int value) { texts_[i]->setNum(value); });
    QObject::connect(sliders_[i], &QSlider::sliderReleased, widget_, [this, i, slider] {
      page_->ReleaseSlider(slider, sliders_[i]->value());
      Fill();
    });
    grid->addWidget(sliders_[i], 3 + i, 1);
    grid->addWidget(texts_[i], 3 + i, 2);
  }
  layout->addLayout(grid);
  // Adds one labelled Fixed/Dynamic row. pair[0] is Fixed and pair[1] is Dynamic, so choose
  // receives true only for the second button.
  auto radios = [&](const QString& title, QRadioButton** pair,
                    std::function<void(bool dynamic)> choose) {
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(title));
    pair[0] = new QRadioButton(QObject::tr("Fixed"));
    pair[1] = new QRadioButton(QObject::tr("Dynamic"));
    // Each pair is a choice of its own, not one with the other pair.
    auto* group = new QButtonGroup(widget_);
    group->addButton(pair[0]);
    group->addButton(pair[1]);
    for (int i = 0; i < 2; ++i) {
      QObject::connect(pair[i], &QRadioButton::clicked, widget_, [this, choose, i] {
        choose(i == 1);
        Fill();
      });
      row->addWidget(pair[i]);
    }
    row->addStretch(1);
    layout->addLayout(row);
  };
  radios(QObject::tr("Spatial"), spatial_, [this](bool d) { page_->ChooseSpatialDynamic(d); });
  radios(QObject::tr("Temporal"), temporal_, [this](bool d) { page_->ChooseTemporalDynamic(d); });
  auto* defaults = new QPushButton(QObject::tr("&Default"));
  QObject::connect(defaults, &QPushButton::clicked, widget_, [this] {
    page_->RestoreDefaults();
    Fill();
  });
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(defaults);
  layout->addLayout(row);
  layout->addStretch(1);
}

PrefilterPageView::~PrefilterPageView() = default;

void PrefilterPageView::Refresh() {
  page_->Show();
  Fill();
}

// Mirrors the model into list selections, slider positions, enabled states, texts and both radio
// pairs. setValue and setChecked emit neither sliderReleased nor clicked, so this never loops back
// into the model.
void PrefilterPageView::Fill() {
  for (int i = 0; i < 3; ++i) {
    lists_[i]->setCurrentIndex(page_->listSelection(static_cast<PrefilterPage::List>(i)));
  }
  for (int i = 0; i < 6; ++i) {
    const auto slider = static_cast<PrefilterPage::Slider>(i);
    sliders_[i]->setValue(page_->sliderPosition(slider));
    sliders_[i]->setEnabled(page_->SliderEnabled(slider));
    texts_[i]->setText(QString::fromStdString(page_->SliderText(slider)));
  }
  spatial_[0]->setChecked(!page_->spatialDynamic());
  spatial_[1]->setChecked(page_->spatialDynamic());
  temporal_[0]->setChecked(!page_->temporalDynamic());
  temporal_[1]->setChecked(page_->temporalDynamic());
}

}  // namespace brisk
