#pragma once

#include <memory>

#include "device/GraphFilter.h"
#include "device/SoundMixer.h"

namespace brisk {

// An audio capture device: its capture pin and the mixer of the sound card
// of the same name (none found is accepted).
class AudioCaptureFilter final : public GraphFilter {
 public:
  explicit AudioCaptureFilter(CaptureGraph* graph,
                              std::unique_ptr<MixerBackend> mixers = MakeAlsaMixerBackend())
      : GraphFilter(graph), mixers_(std::move(mixers)) {}

  bool OnCreated() override;
  // The index of the card whose name equals the friendly name exactly,
  // looked for from the last card to the first; -1 when none.
  int mixerIndex() const { return mixerIndex_; }
  GraphPin* capturePin() const { return capturePin_; }
  // The recording sources of that card's mixer, kept for the input
  // selection, and its lines (none when there are more than the mixer's
  // limit of controls).
  const std::vector<MixerLine>& sourceLines() const { return sourceLines_; }
  const std::vector<MixerLine>& controls() const { return controls_; }
  // The capture pin's stream format (its first media type).
  const MediaType& captureFormat() const { return captureFormat_; }

 private:
  std::unique_ptr<MixerBackend> mixers_;
  int mixerIndex_ = -1;
  GraphPin* capturePin_ = nullptr;
  std::vector<MixerLine> sourceLines_;
  std::vector<MixerLine> controls_;
  MediaType captureFormat_;
};

}  // namespace brisk
