#pragma once

#include <cstdint>

namespace brisk {

// The tuner's frequency-error reading, relative to the carrier: the tuned
// frequency lies far above, above, on, below or far below it. kOther is a
// status value outside the model's five readings.
enum class AfcReading { kFarAbove, kAbove, kCentre, kBelow, kFarBelow, kOther };

// What the channel scanner asks of the hardware. Every call may fail.
class ScanHardware {
 public:
  virtual ~ScanHardware() = default;
  virtual bool Tune(int32_t kHz) = 0;
  virtual bool ReadAfc(AfcReading* reading) = 0;
  // True with locked when the video decoder could be asked.
  virtual bool ReadVideoLock(bool* locked) = 0;
  virtual void FrequencyRange(int32_t* lowest, int32_t* highest) const = 0;
};

}  // namespace brisk
