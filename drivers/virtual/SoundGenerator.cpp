/*
 * Fills an interleaved 16-bit buffer with silence, hiss or a beeping tone for a stretch of the
 * stream, given by its first sample number.
 */
#include "drivers/virtual/SoundGenerator.h"

#include <algorithm>
#include <cmath>

namespace brisk {

void SoundGenerator::Generate(const Scene& scene, int16_t* out, int frames, int channels, int rate,
                              int64_t first, bool dualChannel) {
  if (scene.sound == Scene::Sound::kSilence || rate <= 0) {
    std::fill(out, out + static_cast<int64_t>(frames) * channels, int16_t{0});
    return;
  }
  if (scene.sound == Scene::Sound::kHiss) {
    // Xorshift seeded from the start sample; the | 1 keeps the state non-zero, since a zero state
    // stays zero. Each sample is the top 16 bits / 32 - 1024, which gives -1024 to 1023.
    uint32_t state = static_cast<uint32_t>(first * 2654435761u) | 1u;
    for (int64_t i = 0; i < static_cast<int64_t>(frames) * channels; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      out[i] = static_cast<int16_t>(static_cast<int32_t>(state >> 16) / 32 - 1024);
    }
    return;
  }
  const int64_t ramp = std::max(1, rate / 200);  // 5 ms fades avoid clicks
  for (int i = 0; i < frames; ++i) {
    const int64_t n = first + i;
    const int64_t inSecond = n % rate;
    const int64_t beep = rate / 2;
    double gain = 0;
    // At 48000 Hz, ramp is 240 and beep is 24000. Sample 120 of a second gets gain 0.5, samples
    // 240 to 23760 get full level, and the second half-second is silent.
    if (inSecond < beep) {
      gain = std::min(
          {1.0, static_cast<double>(inSecond) / ramp, static_cast<double>(beep - inSecond) / ramp});
    }
    // The phase comes from the absolute sample number, so consecutive calls join without a jump.
    const double t = static_cast<double>(n) / rate;
    for (int c = 0; c < channels; ++c) {
      const double hz = dualChannel && c == 1 ? scene.toneHz * 1.5 : scene.toneHz;
      out[i * channels + c] =
          static_cast<int16_t>(std::lround(kToneLevel * gain * std::sin(2 * M_PI * hz * t)));
    }
  }
}

}  // namespace brisk
