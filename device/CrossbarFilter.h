#pragma once

#include "device/GraphFilter.h"

namespace brisk {

// A capture device's crossbar: routes the physical inputs (tuner, composite,
// S-Video) to the decoder.
class CrossbarFilter : public GraphFilter {
 public:
  explicit CrossbarFilter(CaptureGraph* graph) : GraphFilter(graph) {}

  // A crossbar with more than five pins has a tuner input.
  bool HasTuner() const { return pins().size() > 5; }
};

}  // namespace brisk
