#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/virtual/BoxConfig.h"
#include "drivers/virtual/TunerModel.h"

namespace brisk {

// A PLL tuner chip on the box's I2C bus. It takes the usual byte sequence
// after its address (two divider bytes, then control and band byte, in either
// order) and answers one status byte: 0x40 while the PLL is locked, and in
// the low three bits the frequency-error reading against the station it
// receives, in the model's reading order.
class VirtualTuner {
 public:
  // Reception is judged with these windows (kHz, tuned minus station).
  static constexpr double kLockWindowKHz = 200;  // a picture the decoder locks to
  static constexpr double kAfcRangeKHz = 1500;   // a carrier the AFC sees
  static constexpr double kCentreKHz = 62.5;     // the centred reading
  static constexpr double kNearKHz = 187.5;      // "above"/"below" beyond centred

  explicit VirtualTuner(const TunerModel& model) : model_(model) {}

  const TunerModel& model() const { return model_; }
  // The 7-bit bus address the chip answers at.
  uint8_t address7() const { return static_cast<uint8_t>(model_.writeAddress >> 1); }

  // The bytes of one I2C write after the address byte.
  void Write(const uint8_t* bytes, size_t count);
  uint8_t Status(const std::vector<Station>& stations) const;

  // A divider and a band byte that fits it have been written.
  bool PllLocked() const;
  // The divider was written with the model's FM control and band bytes.
  bool InRadioMode() const;
  // The frequency the divider selects (kHz), 0 before the first divider.
  double TunedKHz() const;
  // The station within the lock window of the tuned frequency, or -1.
  int ReceivedStation(const std::vector<Station>& stations) const;

 private:
  // The station nearest the tuned frequency within range, or -1.
  int Nearest(const std::vector<Station>& stations, double range, double* offset) const;

  const TunerModel& model_;
  uint16_t divider_ = 0;
  uint8_t control_ = 0;
  uint8_t band_ = 0;
  bool dividerSet_ = false;
};

}  // namespace brisk
