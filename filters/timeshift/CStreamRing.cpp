#include "filters/timeshift/CStreamRing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace brisk {

CStreamRing::CStreamRing() : storage_(new (std::nothrow) uint8_t[kCapacity]()) {}

void CStreamRing::Write(const uint8_t* source, int32_t n) {
  std::lock_guard lock(lock_);
  if (n <= 0 || n > free_ || !storage_) {
    return;
  }
  const int32_t first = std::min(n, kCapacity - writePos_);
  std::memcpy(storage_.get() + writePos_, source, static_cast<size_t>(first));
  if (n > first) {
    std::memcpy(storage_.get(), source + first, static_cast<size_t>(n - first));
  }
  used_ += n;
  free_ -= n;
  writePos_ = (writePos_ + n) % kCapacity;
  dataEvent_.Set();
}

bool CStreamRing::Read(uint8_t* destination, int32_t n) {
  std::lock_guard lock(lock_);
  dataEvent_.Reset();
  if (n > used_ || n < 0 || !storage_) {
    return false;
  }
  const int32_t first = std::min(n, kCapacity - readPos_);
  std::memcpy(destination, storage_.get() + readPos_, static_cast<size_t>(first));
  if (n > first) {
    std::memcpy(destination + first, storage_.get(), static_cast<size_t>(n - first));
  }
  used_ -= n;
  free_ += n;
  readPos_ = (readPos_ + n) % kCapacity;
  return true;
}

bool CStreamRing::WaitForData(ManualResetEvent& stop, uint32_t timeoutMs) {
  // The stop event comes first, so a stop wins over data that is also there.
  return ManualResetEvent::WaitAny({&stop, &dataEvent_}, timeoutMs) == 1;
}

void CStreamRing::Reset() {
  std::lock_guard lock(lock_);
  free_ = kCapacity;
  used_ = 0;
  readPos_ = 0;
  writePos_ = 0;
  headerFlag_ = false;
  headerLength_ = 0;
  dataEvent_.Reset();
  if (storage_) {
    std::memset(storage_.get(), 0, kCapacity);
  }
}

void CStreamRing::SetHeader(const uint8_t* data, int32_t n) {
  std::lock_guard lock(lock_);
  if (!storage_ || data == nullptr || n <= 0) {
    return;
  }
  const int32_t length = std::min(n, kCapacity);
  std::memcpy(storage_.get(), data, static_cast<size_t>(length));
  headerLength_ = length;
  headerFlag_ = true;
}

int32_t CStreamRing::ReadHeader(uint8_t* destination, int32_t n) {
  std::lock_guard lock(lock_);
  const int32_t count = std::max(0, std::min(n, headerLength_));
  if (count > 0 && storage_) {
    std::memcpy(destination, storage_.get(), static_cast<size_t>(count));
  }
  return count;
}

bool CStreamRing::headerFlag() const {
  std::lock_guard lock(lock_);
  return headerFlag_;
}

void CStreamRing::ClearHeaderFlag() {
  std::lock_guard lock(lock_);
  headerFlag_ = false;
}

int32_t CStreamRing::headerLength() const {
  std::lock_guard lock(lock_);
  return headerLength_;
}

int32_t CStreamRing::freeBytes() const {
  std::lock_guard lock(lock_);
  return free_;
}

int32_t CStreamRing::usedBytes() const {
  std::lock_guard lock(lock_);
  return used_;
}

}  // namespace brisk
