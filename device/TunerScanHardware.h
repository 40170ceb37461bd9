#pragma once

#include "device/EncoderControl.h"
#include "device/ScanHardware.h"
#include "device/TunerDriver.h"

namespace brisk {

// The scan primitives of a capture device: its PLL tuner for tuning and the
// frequency-error reading, the encoder's register 31 for the video lock.
// Each call takes the bus transport's own lock, so the scan interleaves
// safely with the remote-control poller and the program's thread.
class TunerScanHardware final : public ScanHardware {
 public:
  TunerScanHardware(TunerDriver* tuner, EncoderControl encoder)
      : tuner_(tuner), encoder_(encoder) {}

  bool Tune(int32_t kHz) override;
  bool ReadAfc(AfcReading* reading) override;
  bool ReadVideoLock(bool* locked) override;
  void FrequencyRange(int32_t* lowest, int32_t* highest) const override;

 private:
  TunerDriver* tuner_;
  EncoderControl encoder_;
};

}  // namespace brisk
