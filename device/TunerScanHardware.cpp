/*
 * Adapts a TunerDriver and an EncoderControl to ScanHardware. Tuning and the range go to the tuner
 * and the video lock to the encoder. ReadAfc maps the raw status onto AfcReading by its index in
 * the model's reading list.
 */
#include "device/TunerScanHardware.h"

namespace brisk {

bool TunerScanHardware::Tune(int32_t kHz) {
  return tuner_ != nullptr && tuner_->SetTvFrequency(kHz);
}

bool TunerScanHardware::ReadAfc(AfcReading* reading) {
  uint8_t value = 0;
  if (tuner_ == nullptr || !tuner_->ReadTunerStatus(&value)) {
    return false;
  }
  // The model lists its readings from far above to far below.
  const auto& order = tuner_->model().afcReadings;
  *reading = AfcReading::kOther;
  // For example, raw 3 with {4, 2, 3, 1, 0} is index 2, kCentre. A value outside the list stays
  // kOther while still returning true.
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == value) {
      *reading = static_cast<AfcReading>(i);
      break;
    }
  }
  return true;
}

bool TunerScanHardware::ReadVideoLock(bool* locked) {
  return encoder_.ReadVideoLock(locked);
}

void TunerScanHardware::FrequencyRange(int32_t* lowest, int32_t* highest) const {
  // Without a tuner the range is reported as 0..0.
  if (tuner_ == nullptr) {
    *lowest = 0;
    *highest = 0;
    return;
  }
  tuner_->FrequencyRange(lowest, highest);
}

}  // namespace brisk
