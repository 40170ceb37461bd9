#pragma once

#include "graph/BaseFilter.h"
#include "record/RecordFormat.h"

namespace brisk {

// The encoder's parameter set, sent to a capture filter.
class EncoderControl {
 public:
  explicit EncoderControl(BaseFilter* filter) : filter_(filter) {}

  // Sends the record's encoder parameters, properties 0, 3, 6, 11, 12, 5,
  // 13, 7, 1 and 62 in that order, each only when the device reports it
  // settable; an unsupported or failing one is skipped. false only without a
  // property interface. longBitrate selects the 18-byte bitrate block.
  bool ApplyRecordFormat(const RecordFormat& record, bool longBitrate = false);

 private:
  BaseFilter* filter_;
};

}  // namespace brisk
