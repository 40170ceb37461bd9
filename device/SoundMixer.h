#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brisk {

// The sound cards' mixers, as the program sees them. The ALSA backend is the
// real one; tests give their own.
class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  // Card names in order; the walk stops at the first card it cannot read.
  virtual std::vector<std::string> Cards() = 0;
  // The playback volume of card, scaled to 0..0xFFFF; false without a
  // volume control.
  virtual bool GetVolume(int card, uint32_t* value) = 0;
  virtual bool SetVolume(int card, uint32_t value) = 0;
  virtual bool GetMute(int card, bool* muted) = 0;
  virtual bool SetMute(int card, bool muted) = 0;
};

// ALSA simple mixer: the card's "Master" element (else the first with a
// playback volume); no card means no mixer.
std::unique_ptr<MixerBackend> MakeAlsaMixerBackend();

// The volume and mute of one sound card, chosen by name.
class SoundMixer {
 public:
  explicit SoundMixer(std::unique_ptr<MixerBackend> backend = MakeAlsaMixerBackend())
      : backend_(std::move(backend)) {}

  // Takes the first card whose name equals name ignoring case (exclude
  // false) or differs from it (exclude true).
  bool Open(const std::string& name, bool exclude);
  // Volume 0..0xFFFF; -1 when there is no card or control.
  bool GetVolume(int64_t* out);
  bool SetVolume(uint32_t value);
  bool GetMute(bool* out);
  bool SetMute(bool value);
  int deviceId() const { return device_; }

 private:
  std::unique_ptr<MixerBackend> backend_;
  int device_ = -1;
};

// The main window's volume slider over a mixer: the box's own sound device
// ("Halvard") is skipped, and the slider runs the other way (0xFFFF - volume).
class VolumeModel {
 public:
  explicit VolumeModel(SoundMixer& mixer) : mixer_(mixer) { mixer_.Open("Halvard", true); }
  // The slider position; -1 without a mixer.
  int64_t SliderPosition();
  bool SetSliderPosition(uint32_t position);
  bool Muted();
  bool SetMuted(bool muted);

 private:
  SoundMixer& mixer_;
};

}  // namespace brisk
