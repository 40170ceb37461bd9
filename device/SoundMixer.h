#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brisk {

// One line of a card's mixer (an ALSA simple element): its name and whether
// it is a recording source.
struct MixerLine {
  std::string name;
  bool capture = false;
};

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
  // The card's lines in order; empty when they cannot be read.
  virtual std::vector<MixerLine> Lines(int /*card*/) { return {}; }
  // Whether one line of the card is muted; false when that cannot be read.
  virtual bool GetLineMute(int /*card*/, const std::string& /*line*/, bool* /*muted*/) {
    return false;
  }
  // Mutes or unmutes one line of the card by name (its playback switch).
  virtual bool SetLineMute(int /*card*/, const std::string& /*line*/, bool /*muted*/) {
    return false;
  }
};

// ALSA simple mixer: the card's "Master" element (else the first with a
// playback volume); no card means no mixer.
std::unique_ptr<MixerBackend> MakeAlsaMixerBackend();

// The volume and mute of one sound card, chosen by name.
class SoundMixer {
 public:
  explicit SoundMixer(std::unique_ptr<MixerBackend> backend = MakeAlsaMixerBackend())
      : backend_(std::move(backend)) {}

  // A card whose mixer has more lines than this is taken without them: no
  // controls, no "Line In".
  static constexpr size_t kMaxControls = 100;

  // Takes the first card whose name equals name ignoring case (exclude
  // false) or differs from it (exclude true), and loads its lines.
  bool Open(const std::string& name, bool exclude);
  // Volume 0..0xFFFF; -1 when there is no card or control.
  bool GetVolume(int64_t* out);
  bool SetVolume(uint32_t value);
  bool GetMute(bool* out);
  bool SetMute(bool value);
  int deviceId() const { return device_; }

  // The card has a line input: a line named "Line In", or "Line" as ALSA
  // names it.
  bool hasLineIn() const { return !lineIn_.empty(); }
  // Mutes or unmutes the line input; false without one.
  bool MuteLineIn(bool muted);
  bool LineInMuted(bool* muted);
  // The lines of the chosen card (none when it has more than kMaxControls).
  const std::vector<MixerLine>& controls() const { return controls_; }

 private:
  void LoadLines();

  std::unique_ptr<MixerBackend> backend_;
  int device_ = -1;
  std::vector<MixerLine> controls_;
  std::string lineIn_;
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
