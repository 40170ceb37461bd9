#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brisk {

// What the box's inputs deliver at one moment: the picture the decoder sees
// and the sound, as the routed input, the tuned station and the picture
// controls make it.
struct Scene {
  enum class Picture { kTestCard, kNoise, kNoSignal };
  enum class Sound { kSilence, kTone, kHiss };

  Picture picture = Picture::kNoSignal;
  std::string input;   // "TV", "COMPOSITE", "S-VIDEO"
  std::string title;   // the station's name, or "TEST CARD"
  std::string detail;  // the tuned frequency
  int theme = 0;       // colour theme of the card (the station's number)
  Sound sound = Sound::kSilence;
  double toneHz = 0;
  std::array<int32_t, 5> controls = {114, 62, 0, 66, 8};

  // Same still picture (everything but motion, clock and controls).
  bool SameCard(const Scene& o) const {
    return picture == o.picture && input == o.input && title == o.title && detail == o.detail &&
           theme == o.theme;
  }
};

}  // namespace brisk
