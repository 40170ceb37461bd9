#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/ManualResetEvent.h"

namespace brisk {

// The time-shift byte ring: a fixed block written by the encoder's pushing
// thread and read, all or nothing, by the parser's pulling thread. A block
// that does not fit is dropped whole. The stream header used for the
// parser's probing reads is stored at the start of the same block; ring
// writes that reach the start overwrite it.
class CStreamRing {
 public:
  static constexpr int32_t kCapacity = 0x200000;  // 2 MiB

  CStreamRing();

  // Copies n bytes in, or drops them all when n exceeds the free space.
  void Write(const uint8_t* source, int32_t n);
  // Copies exactly n bytes out; false (nothing copied) when fewer are held.
  bool Read(uint8_t* destination, int32_t n);
  // Waits for a write or for stop; true only when a write ended the wait.
  bool WaitForData(ManualResetEvent& stop, uint32_t timeoutMs);
  // Empties the ring, forgets the header and zeroes the storage.
  void Reset();
  void SetHeader(const uint8_t* data, int32_t n);
  // Copies min(n, header length) bytes of the header; returns that count.
  int32_t ReadHeader(uint8_t* destination, int32_t n);
  bool IsReady() const { return storage_ != nullptr; }

  bool headerFlag() const;
  void ClearHeaderFlag();
  int32_t headerLength() const;
  int32_t freeBytes() const;
  int32_t usedBytes() const;
  int32_t capacity() const { return kCapacity; }

 private:
  mutable std::mutex lock_;
  std::unique_ptr<uint8_t[]> storage_;
  ManualResetEvent dataEvent_;
  int32_t free_ = kCapacity;
  int32_t used_ = 0;
  int32_t readPos_ = 0;
  int32_t writePos_ = 0;
  int32_t headerLength_ = 0;
  bool headerFlag_ = false;
};

}  // namespace brisk
