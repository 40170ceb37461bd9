#pragma once

#include <array>

#include "device/GraphFilter.h"

namespace brisk {

// Which crossbar input serves each role: three video and three audio
// roles, role 0 the tuner; -1 when absent.
struct CrossbarMap {
  std::array<int32_t, 3> video = {-1, -1, -1};
  std::array<int32_t, 3> audio = {-1, -1, -1};
  // The roles of the Brisk crossbar, with or without a tuner.
  static CrossbarMap ForPinCount(size_t pins);
};

// A capture device's crossbar: routes the physical inputs (tuner,
// composite, S-Video) to the decoder's video (output 0) and audio
// (output 1).
class CrossbarFilter : public GraphFilter {
 public:
  explicit CrossbarFilter(CaptureGraph* graph) : GraphFilter(graph) {}

  bool OnCreated() override;
  // A crossbar with more than five pins has a tuner input.
  bool HasTuner() const { return pins().size() > 5; }
  const CrossbarMap& map() const { return map_; }

  // Fails without touching the crossbar unless both indexes are in range.
  bool Route(int32_t input, int32_t output);
  bool RouteVideo(int role);
  bool RouteAudio(int role);

 private:
  CrossbarMap map_;
};

}  // namespace brisk
