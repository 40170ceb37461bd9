/*
 * Picks one sound card through a MixerBackend and forwards volume, mute and line-input calls to
 * it. Every call fails while device_ is -1, and Open sets that before it searches. VolumeModel
 * wraps a SoundMixer for the slider and inverts its 0..0xFFFF scale.
 */
#include "device/SoundMixer.h"

#include <strings.h>

#include <algorithm>

namespace brisk {

bool SoundMixer::Open(const std::string& name, bool exclude) {
  device_ = -1;
  controls_.clear();
  lineIn_.clear();
  if (!backend_) {
    return false;
  }
  std::vector<std::string> cards = backend_->Cards();
  for (size_t i = 0; i < cards.size(); ++i) {
    const bool same = strcasecmp(cards[i].c_str(), name.c_str()) == 0;
    // With exclude false the first card equal to name is taken; with exclude true, the first that
    // differs. For example, cards {"X", "Y"} with name "x" and exclude true give card 1.
    if (same != exclude) {
      device_ = static_cast<int>(i);
      LoadLines();
      return true;
    }
  }
  return false;
}

void SoundMixer::LoadLines() {
  std::vector<MixerLine> lines = backend_->Lines(device_);
  // An oversized list is dropped whole, so controls_ and lineIn_ stay empty as Open left them.
  if (lines.size() > kMaxControls) {
    return;
  }
  controls_ = std::move(lines);
  for (const MixerLine& line : controls_) {
    // "Line In" always wins, and "Line" is taken only while nothing is found yet. For {"Line",
    // "Line In"}, lineIn_ ends as "Line In".
    if (line.name == "Line In" || (line.name == "Line" && lineIn_.empty())) {
      lineIn_ = line.name;
    }
  }
}

bool SoundMixer::LineInMuted(bool* muted) {
  return device_ >= 0 && hasLineIn() && backend_->GetLineMute(device_, lineIn_, muted);
}

bool SoundMixer::MuteLineIn(bool muted) {
  return device_ >= 0 && hasLineIn() && backend_->SetLineMute(device_, lineIn_, muted);
}

// *out is -1 whenever false is returned.
bool SoundMixer::GetVolume(int64_t* out) {
  *out = -1;
  uint32_t value = 0;
  if (device_ < 0 || !backend_->GetVolume(device_, &value)) {
    return false;
  }
  *out = value;
  return true;
}

bool SoundMixer::SetVolume(uint32_t value) {
  // Only the low 16 bits are passed, so 0x10005 becomes 5.
  return device_ >= 0 && backend_->SetVolume(device_, value & 0xFFFF);
}

bool SoundMixer::GetMute(bool* out) {
  return device_ >= 0 && backend_->GetMute(device_, out);
}

bool SoundMixer::SetMute(bool value) {
  return device_ >= 0 && backend_->SetMute(device_, value);
}

int64_t VolumeModel::SliderPosition() {
  int64_t volume = -1;
  // A volume of 0x4000 gives position 0xBFFF; a failed read gives -1.
  return mixer_.GetVolume(&volume) ? 0xFFFF - volume : -1;
}

bool VolumeModel::SetSliderPosition(uint32_t position) {
  // Positions above 0xFFFF are clamped first, so 0x20000 sets volume 0 instead of wrapping.
  return mixer_.SetVolume(0xFFFF - std::min<uint32_t>(position, 0xFFFF));
}

bool VolumeModel::Muted() {
  bool muted = false;
  // A failed read reports not muted.
  return mixer_.GetMute(&muted) && muted;
}

bool VolumeModel::SetMuted(bool muted) {
  return mixer_.SetMute(muted);
}

}  // namespace brisk
