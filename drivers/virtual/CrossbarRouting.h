#pragma once

#include <cstdint>
#include <vector>

#include "graph/Result.h"

namespace brisk {

// The box's input crossbar. Inputs, with a tuner: 0 composite, 1 S-Video,
// 2 tuner (video), 3 line audio, 4 tuner audio; without: 0 composite,
// 1 S-Video, 2 line audio. Outputs: 0 video decoder, 1 audio decoder. A video
// input routes only to output 0, an audio input only to output 1. At power-on
// the tuner (or composite, without a tuner) is routed with its sound.
class CrossbarRouting {
 public:
  struct PinInfo {
    int32_t type;     // physical connector type
    int32_t related;  // index of the pin's partner (video <-> its sound)
  };

  explicit CrossbarRouting(bool hasTuner);

  int32_t inputCount() const { return static_cast<int32_t>(inputs_.size()); }
  int32_t outputCount() const { return static_cast<int32_t>(outputs_.size()); }

  HRESULT CanRoute(int32_t output, int32_t input) const;
  HRESULT Route(int32_t output, int32_t input);
  HRESULT IsRoutedTo(int32_t output, int32_t* input) const;
  HRESULT Info(bool isInput, int32_t index, int32_t* related, int32_t* type) const;

  // The physical type of the input routed to an output, 0 when none.
  int32_t RoutedType(int32_t output) const;

 private:
  std::vector<PinInfo> inputs_;
  std::vector<PinInfo> outputs_;
  std::vector<int32_t> routed_;
};

}  // namespace brisk
