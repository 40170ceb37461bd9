#pragma once

#include "record/PrefilterInfo.h"

namespace brisk {

// The encoder's prefilter block as the prefilter page reads and writes it;
// the device layer answers it for a device with an encoder.
class PrefilterEncoder {
 public:
  virtual ~PrefilterEncoder() = default;
  virtual bool GetPrefilterInfo(PrefilterInfo& block) = 0;
  virtual bool SetPrefilterInfo(const PrefilterInfo& block) = 0;
};

}  // namespace brisk
