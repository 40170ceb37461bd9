/*
 * Keeps the prefilter controls in step with a private copy of the encoder block. FillControls
 * turns the copy into list indexes, slider positions and two dynamic flags; CopyControls writes
 * them back; Send hands the copy to the encoder and, on success, to the stored copy. Only slider
 * releases and defaults send.
 */
#include "record/PrefilterPage.h"

#include <algorithm>

#include "record/RecordStrings.h"

namespace brisk {
namespace {

constexpr uint32_t kSpatialDynamicBit = 1;
constexpr uint32_t kTemporalDynamicBit = 2;

// The value each control edits, in the order of the List and Slider enums.
constexpr uint32_t PrefilterInfo::*kListFields[] = {
    &PrefilterInfo::dwMedianFilter,
    &PrefilterInfo::dwLumaSpatialFlt,
    &PrefilterInfo::dwChromaSpatialFlt,
};
// Both tables must stay in enum order, because FillControls and CopyControls walk them by the
// enum's numeric value.
constexpr uint32_t PrefilterInfo::*kSliderFields[] = {
    &PrefilterInfo::dwMedianCoringLumaHi,   &PrefilterInfo::dwMedianCoringLumaLo,
    &PrefilterInfo::dwMedianCoringChromaHi, &PrefilterInfo::dwMedianCoringChromaLo,
    &PrefilterInfo::dwDNRSpatialFltLevel,   &PrefilterInfo::dwDNRTemporalFltLevel,
};

}  // namespace

PrefilterPage::Range PrefilterPage::SliderRange(Slider slider) {
  return slider == Slider::kSpatialLevel || slider == Slider::kTemporalLevel ? Range{0, 15}
                                                                             : Range{0, 255};
}

int PrefilterPage::ListSize(List list) {
  return list == List::kChromaSpatial ? 2 : 4;
}

PrefilterPage::PrefilterPage(PrefilterInfo& storedCopy, PrefilterEncoder* encoder,
                             std::function<void(std::string_view)> showMessage)
    : stored_(storedCopy),
      encoder_(encoder),
      showMessage_(std::move(showMessage)),
      page_(storedCopy) {
  FillControls();
}

void PrefilterPage::Show() {
  if (encoder_ != nullptr) {
    // Reading into a scratch copy leaves page_ as it was when the encoder read fails.
    PrefilterInfo read = page_;
    if (encoder_->GetPrefilterInfo(read)) {
      page_ = read;
    }
  }
  FillControls();
}

std::string PrefilterPage::SliderText(Slider slider) const {
  return std::to_string(sliderPosition(slider));
}

bool PrefilterPage::SliderEnabled(Slider slider) const {
  switch (slider) {
    case Slider::kSpatialLevel:
      return !spatialDynamic_;
    case Slider::kTemporalLevel:
      return !temporalDynamic_;
    default:
      return true;
  }
}

void PrefilterPage::ChooseListEntry(List list, int index) {
  // An index outside the list, such as 2 for the two-entry chroma list, is dropped with nothing
  // copied.
  if (index < 0 || index >= ListSize(list)) {
    return;
  }
  lists_[Index(list)] = index;
  CopyControls();
}

void PrefilterPage::ChooseSpatialDynamic(bool dynamic) {
  spatialDynamic_ = dynamic;
  CopyControls();
}

void PrefilterPage::ChooseTemporalDynamic(bool dynamic) {
  temporalDynamic_ = dynamic;
  CopyControls();
}

void PrefilterPage::ReleaseSlider(Slider slider, int position) {
  if (!SliderEnabled(slider)) {
    return;
  }
  const Range range = SliderRange(slider);
  // Positions are clamped first, so 300 on a coring slider stores 255 and 20 on a level slider
  // stores 15.
  sliders_[Index(slider)] = std::clamp(position, range.min, range.max);
  CopyControls();
  Send();
}

void PrefilterPage::RestoreDefaults() {
  PrefilterDefaults(page_);
  FillControls();
  CopyControls();
  Send();
}

void PrefilterPage::FillControls() {
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const uint32_t value = page_.*kListFields[i];
    const auto size = static_cast<uint32_t>(ListSize(static_cast<List>(i)));
    // A stored value outside the list, such as 3 for the two-entry chroma list, shows as -1.
    lists_[i] = value < size ? static_cast<int>(value) : -1;
  }
  for (std::size_t i = 0; i < sliders_.size(); ++i) {
    const Range range = SliderRange(static_cast<Slider>(i));
    // Values above the range show at its top, so a level of 40 shows 15. The next CopyControls
    // then writes 15 back into the page copy.
    sliders_[i] = static_cast<int>(
        std::min<uint32_t>(page_.*kSliderFields[i], static_cast<uint32_t>(range.max)));
  }
  spatialDynamic_ = (page_.dwDNRMode & kSpatialDynamicBit) != 0;
  temporalDynamic_ = (page_.dwDNRMode & kTemporalDynamicBit) != 0;
}

void PrefilterPage::CopyControls() {
  // A list showing no entry leaves its value as it was rather than storing -1.
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    if (lists_[i] >= 0) {
      page_.*kListFields[i] = static_cast<uint32_t>(lists_[i]);
    }
  }
  for (std::size_t i = 0; i < sliders_.size(); ++i) {
    page_.*kSliderFields[i] = static_cast<uint32_t>(sliders_[i]);
  }
  // The mode is rebuilt from the two flags alone, so any other bit read from the encoder is
  // cleared on the next change.
  page_.dwDNRMode =
      (spatialDynamic_ ? kSpatialDynamicBit : 0) | (temporalDynamic_ ? kTemporalDynamicBit : 0);
}

void PrefilterPage::Send() {
  // Without an encoder the condition is false and the stored copy simply follows the page copy.
  // After a refused send, the page copy keeps the change but the stored copy does not.
  if (encoder_ != nullptr && !encoder_->SetPrefilterInfo(page_)) {
    if (showMessage_) {
      showMessage_(kSetPrefilterFailedText);
    }
    return;
  }
  stored_ = page_;
}

}  // namespace brisk
