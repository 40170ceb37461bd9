// The sound cards' mixers through the ALSA simple mixer interface.

#include <alsa/asoundlib.h>

#include <string>

#include "device/SoundMixer.h"

namespace brisk {
namespace {

// A card index in every method below is a position in the list from the latest Cards() call,
// mapped to an ALSA card number through cards_. Each request opens the mixer afresh.
class AlsaMixerBackend final : public MixerBackend {
 public:
  std::vector<std::string> Cards() override {
    std::vector<std::string> names;
    // cards_ is rebuilt on each call, so indices always follow the latest listing. A card whose
    // name cannot be read ends the scan, and any cards after it are left out.
    cards_.clear();
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
      char* name = nullptr;
      if (snd_card_get_name(card, &name) != 0 || name == nullptr) {
        break;
      }
      names.emplace_back(name);
      // ALSA allocates the name string, so it is released with free once it has been copied.
      free(name);
      cards_.push_back(card);
    }
    return names;
  }
  bool GetVolume(int card, uint32_t* value) override {
    return WithElement(card, [&](snd_mixer_elem_t* e) {
      long min = 0, max = 0, v = 0;
      if (!snd_mixer_selem_has_playback_volume(e) ||
          snd_mixer_selem_get_playback_volume_range(e, &min, &max) != 0 || max <= min ||
          snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &v) != 0) {
        return false;
      }
      *value = static_cast<uint32_t>((v - min) * 0xFFFF / (max - min));
      return true;
    });
  }
  bool SetVolume(int card, uint32_t value) override {
    return WithElement(card, [&](snd_mixer_elem_t* e) {
      long min = 0, max = 0;
      if (!snd_mixer_selem_has_playback_volume(e) ||
          snd_mixer_selem_get_playback_volume_range(e, &min, &max) != 0 || max <= min) {
        return false;
      }
      // The inverse mapping is applied to all channels. Integer division truncates: 32767 with a
      // range of 0..100 gives 49, so a get followed by a set can lose one step.
      const long v = min + static_cast<long>(value) * (max - min) / 0xFFFF;
      return snd_mixer_selem_set_playback_volume_all(e, v) == 0;
    });
  }
  bool GetMute(int card, bool* muted) override {
    return WithElement(card, [&](snd_mixer_elem_t* e) {
      int on = 1;
      if (!snd_mixer_selem_has_playback_switch(e) ||
          snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on) != 0) {
        return false;
      }
      *muted = on == 0;
      return true;
    });
  }
  bool SetMute(int card, bool muted) override {
    return WithElement(card, [&](snd_mixer_elem_t* e) {
      return snd_mixer_selem_has_playback_switch(e) &&
             snd_mixer_selem_set_playback_switch_all(e, muted ? 0 : 1) == 0;
    });
  }

  // An element counts as a capture line when it is active and has a capture volume or a capture
  // switch. If the mixer cannot be opened, the list comes back empty.
  std::vector<MixerLine> Lines(int card) override {
    std::vector<MixerLine> lines;
    WithMixer(card, [&](snd_mixer_t* mixer) {
      for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr;
           e = snd_mixer_elem_next(e)) {
        lines.push_back({snd_mixer_selem_get_name(e), snd_mixer_selem_is_active(e) != 0 &&
                                                          (snd_mixer_selem_has_capture_volume(e) ||
                                                           snd_mixer_selem_has_capture_switch(e))});
      }
      return true;
    });
    return lines;
  }
  // Only the first element with a matching name is used. A match without a playback switch, or no
  // match at all, returns false.
  bool GetLineMute(int card, const std::string& line, bool* muted) override {
    return WithMixer(card, [&](snd_mixer_t* mixer) {
      for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr;
           e = snd_mixer_elem_next(e)) {
        int on = 1;
        if (line == snd_mixer_selem_get_name(e)) {
          if (!snd_mixer_selem_has_playback_switch(e) ||
              snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on) != 0) {
            return false;
          }
          *muted = on == 0;
          return true;
        }
      }
      return false;
    });
  }
  bool SetLineMute(int card, const std::string& line, bool muted) override {
    return WithMixer(card, [&](snd_mixer_t* mixer) {
      for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr;
           e = snd_mixer_elem_next(e)) {
        if (line == snd_mixer_selem_get_name(e)) {
          return snd_mixer_selem_has_playback_switch(e) &&
                 snd_mixer_selem_set_playback_switch_all(e, muted ? 0 : 1) == 0;
        }
      }
      return false;
    });
  }

 private:
  // Opens the card's mixer for one request and closes it again.
  template <class F>
  bool WithMixer(int index, F&& request) {
    if (index < 0 || static_cast<size_t>(index) >= cards_.size()) {
      return false;
    }
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) != 0) {
      return false;
    }
    // The device name uses the ALSA card number, not the list position.
    const std::string device = "hw:" + std::to_string(cards_[static_cast<size_t>(index)]);
    // The request runs only after attach, register and load all succeed. The mixer is closed on
    // every path once it has been opened.
    bool ok = snd_mixer_attach(mixer, device.c_str()) == 0 &&
              snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 &&
              snd_mixer_load(mixer) == 0 && request(mixer);
    snd_mixer_close(mixer);
    return ok;
  }

  // The card's "Master" element, else the first with a playback volume.
  template <class F>
  bool WithElement(int index, F&& request) {
    return WithMixer(index, [&](snd_mixer_t* mixer) {
      snd_mixer_elem_t* chosen = nullptr;
      for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr;
           e = snd_mixer_elem_next(e)) {
        // An element named "Master" replaces any earlier pick, even if it has no playback volume,
        // in which case the volume calls fail. Otherwise the first element with a playback volume
        // is kept.
        if (std::string(snd_mixer_selem_get_name(e)) == "Master") {
          chosen = e;
          break;
        }
        if (chosen == nullptr && snd_mixer_selem_has_playback_volume(e)) {
          chosen = e;
        }
      }
      return chosen != nullptr && request(chosen);
    });
  }

  std::vector<int> cards_;
};

}  // namespace

std::unique_ptr<MixerBackend> MakeAlsaMixerBackend() {
  return std::make_unique<AlsaMixerBackend>();
}

}  // namespace brisk
