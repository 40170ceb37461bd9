/*
 * When the filter is created, its friendly name is looked up in the mixer's card list to choose a
 * mixer index. The card's capture lines are collected, and all of its lines become controls only
 * if there are no more than kMaxControls. The first audio capture output pin and its first media
 * type are then recorded.
 */
#include "device/AudioCaptureFilter.h"

#include "graph/MediaGuids.h"

namespace brisk {

bool AudioCaptureFilter::OnCreated() {
  if (mixers_) {
    const std::vector<std::string> cards = mixers_->Cards();
    // The search runs from the end, so with duplicate card names the last match wins.
    for (size_t i = cards.size(); i-- > 0;) {
      if (cards[i] == friendlyName()) {
        mixerIndex_ = static_cast<int>(i);
        break;
      }
    }
  }
  if (mixerIndex_ >= 0) {
    std::vector<MixerLine> lines = mixers_->Lines(mixerIndex_);
    for (const MixerLine& line : lines) {
      if (line.capture) {
        sourceLines_.push_back(line);
      }
    }
    if (lines.size() <= SoundMixer::kMaxControls) {
      controls_ = std::move(lines);
    }
  }
  for (auto& pin : pins()) {
    MediaType mt;
    if (pin->pin->direction() == PinDirection::kOutput &&
        pin->pin->Category() == PIN_CATEGORY_CAPTURE && pin->pin->GetMediaType(0, &mt) == S_OK &&
        mt.majortype == MEDIATYPE_Audio) {
      capturePin_ = pin.get();
      captureFormat_ = mt;
      break;
    }
  }
  return true;
}

}  // namespace brisk
