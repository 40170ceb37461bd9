#pragma once

#include <memory>

#include "graph/BaseFilter.h"

namespace brisk {

// "Overlay Mixer": there is no overlay hardware here, so its input refuses
// every connection and a renderer chain falls through to its next choice.
class COverlayMixer final : public BaseFilter {
 public:
  COverlayMixer();
  ~COverlayMixer() override;
  int GetPinCount() override { return 2; }
  Pin* GetPin(int n) override;

 private:
  std::unique_ptr<Pin> input_;
  std::unique_ptr<Pin> output_;
};

}  // namespace brisk
