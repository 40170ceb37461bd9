#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "record/PrefilterEncoder.h"
#include "record/PrefilterInfo.h"

namespace brisk {

// The rules of the settings page "Prefiltering", without its widgets. The
// page keeps its own copy of the block: it reads the encoder's block when
// shown, copies the controls into it on every change, and sends it when a
// slider is released or "&Default" is pressed. Whenever it sends, the view's
// stored copy follows the page copy (once the encoder accepted it), so the
// user's choice is what "Prefilter.ini" keeps at shutdown.
class PrefilterPage {
 public:
  enum class List { kMedianType, kLumaSpatial, kChromaSpatial };
  enum class Slider { kLumaHigh, kLumaLow, kChromaHigh, kChromaLow, kSpatialLevel, kTemporalLevel };

  struct Range {
    int min;
    int max;
  };
  // Coring sliders 0 to 255, level sliders 0 to 15.
  static Range SliderRange(Slider slider);
  // Entries of a list: median and luma types 4, chroma type 2.
  static int ListSize(List list);

  // encoder is null for a device without one: the page then neither reads
  // nor sends. showMessage shows a modal message.
  PrefilterPage(PrefilterInfo& storedCopy, PrefilterEncoder* encoder,
                std::function<void(std::string_view)> showMessage);

  // The page is shown: read the encoder's block, then fill the controls.
  void Show();

  // What the controls show. A list whose value is outside it shows no entry
  // (-1); a slider shows its value kept within its range.
  int listSelection(List list) const { return lists_[Index(list)]; }
  int sliderPosition(Slider slider) const { return sliders_[Index(slider)]; }
  std::string SliderText(Slider slider) const;  // the number beside the slider
  bool spatialDynamic() const { return spatialDynamic_; }
  bool temporalDynamic() const { return temporalDynamic_; }
  // Only the two level sliders can be disabled: while their pair is "Dynamic".
  bool SliderEnabled(Slider slider) const;

  // The user picks a list entry or a radio button: the controls are copied
  // into the page copy; nothing is sent.
  void ChooseListEntry(List list, int index);
  void ChooseSpatialDynamic(bool dynamic);
  void ChooseTemporalDynamic(bool dynamic);
  // The user lets go of a slider at a position: copy and send.
  void ReleaseSlider(Slider slider, int position);
  // "&Default": the default block, shown, copied and sent.
  void RestoreDefaults();

  const PrefilterInfo& pageCopy() const { return page_; }

 private:
  template <class E>
  static std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
  }
  void FillControls();
  void CopyControls();
  void Send();

  PrefilterInfo& stored_;
  PrefilterEncoder* encoder_;
  std::function<void(std::string_view)> showMessage_;
  PrefilterInfo page_;
  std::array<int, 3> lists_ = {};
  std::array<int, 6> sliders_ = {};
  bool spatialDynamic_ = false;
  bool temporalDynamic_ = false;
};

}  // namespace brisk
