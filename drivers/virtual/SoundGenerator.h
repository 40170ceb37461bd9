#pragma once

#include <cstdint>

#include "drivers/virtual/Scene.h"

namespace brisk {

// The box's sound: the scene's tone as half-second beeps starting on each
// whole second (so sound and the card's clock can be checked against each
// other), hiss between stations, or silence. 16-bit interleaved samples. With
// two channels in dual-channel mode the second channel carries its own tone,
// a fifth above the first.
class SoundGenerator {
 public:
  static constexpr int16_t kToneLevel = 4096;  // about -18 dBFS

  // Writes frames sample frames starting at sample number first of the
  // stream.
  static void Generate(const Scene& scene, int16_t* out, int frames, int channels, int rate,
                       int64_t first, bool dualChannel);
};

}  // namespace brisk
