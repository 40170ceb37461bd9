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

 private:
  std::unique_ptr<MixerBackend> mixers_;
  int mixerIndex_ = -1;
  GraphPin* capturePin_ = nullptr;
};

}  // namespace brisk
