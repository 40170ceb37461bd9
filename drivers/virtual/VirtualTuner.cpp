/*
 * Models a PLL tuner chip. Write decodes I2C byte pairs into a divider or into the control and
 * band bytes. TunedKHz turns the divider into a frequency, using radio or TV steps depending on
 * those bytes. PllLocked checks that the band byte fits that frequency. Status combines the lock
 * bit with an AFC reading against the nearest station.
 */
#include "drivers/virtual/VirtualTuner.h"

#include <cmath>

namespace brisk {

void VirtualTuner::Write(const uint8_t* bytes, size_t count) {
  size_t i = 0;
  // Bytes are taken in pairs; an odd trailing byte is ignored. The top bit of a pair's first byte
  // chooses between divider and control.
  while (i + 1 < count) {
    if ((bytes[i] & 0x80) == 0) {
      // Forms a 15-bit divider: bytes 0x0C and 0x80 give 0x0C80, which is 3200.
      divider_ = static_cast<uint16_t>((bytes[i] & 0x7F) << 8 | bytes[i + 1]);
      dividerSet_ = true;
    } else {
      control_ = bytes[i];
      band_ = bytes[i + 1];
    }
    i += 2;
  }
}

bool VirtualTuner::InRadioMode() const {
  return model_.hasRadio && control_ == model_.radioControl && band_ == model_.radioBand;
}

double VirtualTuner::TunedKHz() const {
  if (!dividerSet_) {
    return 0;
  }
  // In TV mode each step is 62.5 kHz, so 3200 gives 200000 kHz less the model's TV intermediate
  // frequency. Radio mode uses 31.25 kHz steps.
  return InRadioMode() ? divider_ * 31.25 - model_.radioIfKHz : divider_ * 62.5 - model_.tvIfKHz;
}

bool VirtualTuner::PllLocked() const {
  if (!dividerSet_) {
    return false;
  }
  if (InRadioMode()) {
    return true;
  }
  // The caller picks the band from the frequency it asked for, which lies
  // within one divider step above the tuned frequency.
  const double tuned = TunedKHz();
  if (tuned <= 0) {
    return false;
  }
  // The band may also match a frequency up to 62.4 kHz higher, which stays within one step without
  // reaching the next divider.
  return band_ == model_.BandFor(tuned) || band_ == model_.BandFor(tuned + 62.4);
}

int VirtualTuner::Nearest(const std::vector<Station>& stations, double range,
                          double* offset) const {
  if (!PllLocked() || InRadioMode()) {
    return -1;
  }
  const double tuned = TunedKHz();
  int best = -1;
  double bestOffset = 0;
  for (size_t i = 0; i < stations.size(); ++i) {
    const double d = tuned - stations[i].kHz;
    // The window includes its edges, and the strict < keeps the first of two equally distant
    // stations.
    if (std::fabs(d) <= range && (best < 0 || std::fabs(d) < std::fabs(bestOffset))) {
      best = static_cast<int>(i);
      bestOffset = d;
    }
  }
  if (offset != nullptr) {
    *offset = bestOffset;
  }
  return best;
}

int VirtualTuner::ReceivedStation(const std::vector<Station>& stations) const {
  return Nearest(stations, kLockWindowKHz, nullptr);
}

uint8_t VirtualTuner::Status(const std::vector<Station>& stations) const {
  if (!PllLocked()) {
    return 0;
  }
  double d = 0;
  int reading = 4;  // no carrier: the detector rests at its lowest reading
  if (Nearest(stations, kAfcRangeKHz, &d) >= 0) {
    // Maps the offset to an index: 100 kHz above gives 1, 0 gives 2, and -200 kHz gives 4, the
    // same as no carrier.
    reading = d >= kNearKHz ? 0 : d >= kCentreKHz ? 1 : d > -kCentreKHz ? 2 : d > -kNearKHz ? 3 : 4;
  }
  return static_cast<uint8_t>(0x40 | model_.afc[static_cast<size_t>(reading)]);
}

}  // namespace brisk
