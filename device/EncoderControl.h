#pragma once

#include <mutex>

#include "graph/BaseFilter.h"
#include "platform/Clock.h"
#include "record/PrefilterInfo.h"
#include "record/RecordFormat.h"

namespace brisk {

// The encoder's parameter set, sent to a capture filter.
class EncoderControl {
 public:
  // registerLock, when given, is the bus transport's lock: register access
  // takes it, so it does not interleave with the bus's own exchanges.
  explicit EncoderControl(BaseFilter* filter, std::mutex* registerLock = nullptr)
      : filter_(filter), registerLock_(registerLock) {}

  // Sends the record's encoder parameters, properties 0, 3, 6, 11, 12, 5,
  // 13, 7, 1 and 62 in that order, each only when the device reports it
  // settable; an unsupported or failing one is skipped. false only without a
  // property interface. longBitrate selects the 18-byte bitrate block.
  bool ApplyRecordFormat(const RecordFormat& record, bool longBitrate = false);

  // Property 4: 0 for the 480-line, 1 for the 576-line system.
  bool SetTvEncodeFormat(int32_t value);
  // Property 42, the 108-byte prefilter block.
  bool GetPrefilterInfo(PrefilterInfo* info);
  bool SetPrefilterInfo(const PrefilterInfo& info);
  // Property 20: register access with a 9-byte instance (bus address,
  // access mode, register) and a 32-bit value.
  bool ReadRegister(uint32_t busAddress, uint8_t mode, uint32_t reg, uint32_t* value);
  bool WriteRegister(uint32_t busAddress, uint8_t mode, uint32_t reg, uint32_t value);
  // One read of register 31 at bus address 33: locked when bit 0x40 is
  // clear. False when the read fails.
  bool ReadVideoLock(bool* locked);
  // Up to 50 reads, 10 ms apart on clock; true as soon as a picture locks.
  bool WaitVideoLock(Clock& clock);
  // When no picture locks, tries the other TV format (0 <-> 1), and when
  // that fails too goes back to current and tests once more. current
  // follows every successful switch.
  bool AutoTvEncodeFormat(Clock& clock, int32_t* current);

 private:
  bool Can(uint32_t id, uint32_t bit);
  // The filter's encoder property set; null without one.
  IKsPropertySet* PropertySet() const;
  BaseFilter* filter_;
  std::mutex* registerLock_;
};

}  // namespace brisk
