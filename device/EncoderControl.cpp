/*
 * Drives a capture filter's encoder through get and set calls on one property set, querying the
 * filter's property-set interface afresh on each call. ApplyRecordFormat packs record parameters
 * into little-endian payloads. The register calls build a 9-byte instance and may hold a lock
 * shared with the bus. The video-lock helpers poll one status register, and AutoTvEncodeFormat
 * builds format switching on top of them.
 */
#include "device/EncoderControl.h"

#include <array>
#include <cstring>
#include <vector>

#include "graph/KsProperty.h"

namespace brisk {
namespace {

// Least significant byte first: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> U32(uint32_t v) {
  std::vector<uint8_t> out;
  PutU32(out, v);
  return out;
}

}  // namespace

bool EncoderControl::ApplyRecordFormat(const RecordFormat& record, bool longBitrate) {
  IKsPropertySet* set = filter_ != nullptr ? Query<IKsPropertySet>(filter_) : nullptr;
  if (set == nullptr) {
    return false;
  }
  const EncoderParams& p = record.params;
  std::vector<uint8_t> gop;
  PutU32(gop, p.wNGOPSize);
  PutU32(gop, p.wMGOPSize);
  // The bitrate block holds mode (4 bytes), video bitrate (2) and variance (4), 10 bytes in all,
  // or 18 with the mux-rate and padding words.
  std::vector<uint8_t> bitrate;
  PutU32(bitrate, p.bEncodingMode);
  PutU16(bitrate, p.wVideoBitrate);
  PutU32(bitrate, static_cast<uint32_t>(p.bVariance));
  if (longBitrate) {
    PutU32(bitrate, static_cast<uint32_t>(p.dwMuxRate));
    PutU32(bitrate, static_cast<uint32_t>(p.dwVBRPadding));
  }
  // Property 5 gets a single byte and property 62 gets eight zero bytes. Each payload is passed as
  // both instance and data.
  const std::pair<uint32_t, std::vector<uint8_t>> properties[] = {
      {0, U32(p.bStreamOutputMode)},
      {3, U32(p.bVideoResolution)},
      {6, gop},
      {11, U32(p.bAudioSamplingRate)},
      {12, U32(p.bAudioOutputMode)},
      {5, {p.bAudioDataRate}},
      {13, U32(p.bCRCState)},
      {7, U32(static_cast<uint32_t>(p.bClosedGOP))},
      {1, bitrate},
      {62, std::vector<uint8_t>(8, 0)},
  };
  for (const auto& [id, payload] : properties) {
    uint32_t support = 0;
    if (Failed(set->QuerySupported(kEncoderPropertySet, id, &support)) ||
        (support & KSPROPERTY_SUPPORT_SET) == 0) {
      continue;
    }
    // A failing Set neither stops the loop nor changes the result.
    set->Set(kEncoderPropertySet, id, payload.data(), static_cast<uint32_t>(payload.size()),
             payload.data(), static_cast<uint32_t>(payload.size()));
  }
  return true;
}

bool EncoderControl::Can(uint32_t id, uint32_t bit) {
  IKsPropertySet* set = filter_ != nullptr ? Query<IKsPropertySet>(filter_) : nullptr;
  uint32_t support = 0;
  // This short-circuits: without the interface no support query is made and the answer is false.
  return set != nullptr && Succeeded(set->QuerySupported(kEncoderPropertySet, id, &support)) &&
         (support & bit) != 0;
}

IKsPropertySet* EncoderControl::PropertySet() const {
  return filter_ != nullptr ? Query<IKsPropertySet>(filter_) : nullptr;
}

bool EncoderControl::SetTvEncodeFormat(int32_t value) {
  IKsPropertySet* set = PropertySet();
  if (set == nullptr || !Can(4, KSPROPERTY_SUPPORT_SET)) {
    return false;
  }
  // The encoder set takes the payload alone, as instance and as data.
  return Succeeded(set->Set(kEncoderPropertySet, 4, &value, 4, &value, 4));
}

bool EncoderControl::GetPrefilterInfo(PrefilterInfo* info) {
  IKsPropertySet* set = PropertySet();
  if (info == nullptr || set == nullptr || !Can(42, KSPROPERTY_SUPPORT_GET)) {
    return false;
  }
  // The zero-filled block is sent as the instance and filled in place as the data.
  std::array<uint8_t, kPrefilterBlockSize> block{};
  uint32_t returned = 0;
  if (Failed(set->Get(kEncoderPropertySet, 42, block.data(), static_cast<uint32_t>(block.size()),
                      block.data(), static_cast<uint32_t>(block.size()), &returned))) {
    return false;
  }
  *info = PrefilterFromBytes(block);
  return true;
}

bool EncoderControl::SetPrefilterInfo(const PrefilterInfo& info) {
  IKsPropertySet* set = PropertySet();
  if (set == nullptr || !Can(42, KSPROPERTY_SUPPORT_SET)) {
    return false;
  }
  auto block = PrefilterToBytes(info);
  return Succeeded(set->Set(kEncoderPropertySet, 42, block.data(),
                            static_cast<uint32_t>(block.size()), block.data(),
                            static_cast<uint32_t>(block.size())));
}

namespace {

// Example: bus 33, mode 0 and register 31 give 21 00 00 00, 00, 1F 00 00 00.
std::vector<uint8_t> RegisterInstance(uint32_t busAddress, uint8_t mode, uint32_t reg) {
  std::vector<uint8_t> instance;
  PutU32(instance, busAddress);
  instance.push_back(mode);
  PutU32(instance, reg);
  return instance;
}

}  // namespace

bool EncoderControl::ReadRegister(uint32_t busAddress, uint8_t mode, uint32_t reg,
                                  uint32_t* value) {
  if (value == nullptr || !Can(20, KSPROPERTY_SUPPORT_GET)) {
    return false;
  }
  auto instance = RegisterInstance(busAddress, mode, reg);
  uint32_t returned = 0;
  // The lock is taken after Can, so the support query runs outside it. With no registerLock_ the
  // unique_lock owns nothing. Because Can succeeded, the interface query below also returns
  // non-null.
  std::unique_lock lock =
      registerLock_ != nullptr ? std::unique_lock(*registerLock_) : std::unique_lock<std::mutex>();
  // The value is written straight into *value, which serves as the 4-byte data buffer.
  return Succeeded(Query<IKsPropertySet>(filter_)->Get(kEncoderPropertySet, 20, instance.data(),
                                                       static_cast<uint32_t>(instance.size()),
                                                       value, sizeof *value, &returned));
}

bool EncoderControl::WriteRegister(uint32_t busAddress, uint8_t mode, uint32_t reg,
                                   uint32_t value) {
  if (!Can(20, KSPROPERTY_SUPPORT_SET)) {
    return false;
  }
  auto instance = RegisterInstance(busAddress, mode, reg);
  std::unique_lock lock =
      registerLock_ != nullptr ? std::unique_lock(*registerLock_) : std::unique_lock<std::mutex>();
  return Succeeded(Query<IKsPropertySet>(filter_)->Set(kEncoderPropertySet, 20, instance.data(),
                                                       static_cast<uint32_t>(instance.size()),
                                                       &value, sizeof value));
}

bool EncoderControl::ReadVideoLock(bool* locked) {
  uint32_t value = 0;
  if (!ReadRegister(33, 0, 31, &value)) {
    return false;
  }
  *locked = (value & 0x40) == 0;
  return true;
}

bool EncoderControl::WaitVideoLock(Clock& clock) {
  // Sleeps only between attempts: 50 reads and 49 waits, about 490 ms plus read time before giving
  // up.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (attempt > 0) {
      clock.SleepMs(10);
    }
    bool locked = false;
    if (ReadVideoLock(&locked) && locked) {
      return true;
    }
  }
  return false;
}

bool EncoderControl::AutoTvEncodeFormat(Clock& clock, int32_t* current) {
  if (WaitVideoLock(clock)) {
    return true;
  }
  const int32_t previous = *current;
  // Any non-zero previous value switches to 0, and 0 switches to 1. *current changes only when the
  // set succeeds.
  if (SetTvEncodeFormat(previous == 0 ? 1 : 0)) {
    *current = previous == 0 ? 1 : 0;
  }
  if (WaitVideoLock(clock)) {
    return true;
  }
  // The worst case is three full waits. Example with current 1: wait, set 0, wait, set 1, wait
  // once more.
  if (SetTvEncodeFormat(previous)) {
    *current = previous;
  }
  return WaitVideoLock(clock);
}

}  // namespace brisk
