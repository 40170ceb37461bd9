#pragma once

#include <cstdint>

struct _snd_pcm;

namespace brisk {

// Interleaved PCM played on the default ALSA device.
class AlsaOutput {
 public:
  AlsaOutput() = default;
  ~AlsaOutput();
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  // True when the machine has a sound card at all.
  static bool CardPresent();
  bool Open(int sampleRate, int channels, int bitsPerSample);
  // Blocks while the device's buffer is full; false when the device failed.
  bool Write(const uint8_t* data, int32_t bytes);
  // Throws away what the device has not played yet (a seek or a flush).
  void Drop();
  // Stops at once, dropping what is buffered.
  void Close();
  bool IsOpen() const { return pcm_ != nullptr; }

 private:
  _snd_pcm* pcm_ = nullptr;
  int frameBytes_ = 0;
};

}  // namespace brisk
