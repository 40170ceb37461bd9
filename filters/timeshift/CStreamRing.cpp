#include "filters/timeshift/CStreamRing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace brisk {

CStreamRing::CStreamRing() : storage_(new (std::nothrow) uint8_t[kCapacity]()) {}

void CStreamRing::Write(const uint8_t* source, int32_t n) {
  std::lock_guard side(writeSide_);
  // Acquire: the reader has finished copying out of the bytes it freed.
  if (n <= 0 || !storage_ || n > kCapacity - used_.load(std::memory_order_acquire)) {
    return;
  }
  const int32_t first = std::min(n, kCapacity - writePos_);
  std::memcpy(storage_.get() + writePos_, source, static_cast<size_t>(first));
  if (n > first) {
    std::memcpy(storage_.get(), source + first, static_cast<size_t>(n - first));
  }
  writePos_ = (writePos_ + n) % kCapacity;
  // Publishes the copy. Sequentially consistent with the reader's store of
  // readerWaiting_ and its second look at used_: either the reader sees
  // these bytes, or this write sees that the reader may wait.
  const int32_t before = used_.fetch_add(n, std::memory_order_seq_cst);
  const int32_t wanted = readerWants_.load(std::memory_order_seq_cst);
  if (before == 0 || (wanted > 0 && before + n >= wanted)) {
    dataEvent_.Set();
  }
}

bool CStreamRing::Read(uint8_t* destination, int32_t n) {
  std::lock_guard side(readSide_);
  dataEvent_.Reset();
  if (n < 0 || !storage_) {
    return false;
  }
  if (n > used_.load(std::memory_order_acquire)) {
    // Say how much is wanted before looking again: a write that the second
    // look misses sees the mark and sets the event once the ring holds it.
    readerWants_.store(std::max(n, 1), std::memory_order_seq_cst);
    if (n > used_.load(std::memory_order_seq_cst)) {
      return false;
    }
  }
  if (readerWants_.load(std::memory_order_relaxed) != 0) {
    readerWants_.store(0, std::memory_order_relaxed);
  }
  const int32_t first = std::min(n, kCapacity - readPos_);
  std::memcpy(destination, storage_.get() + readPos_, static_cast<size_t>(first));
  if (n > first) {
    std::memcpy(destination + first, storage_.get(), static_cast<size_t>(n - first));
  }
  readPos_ = (readPos_ + n) % kCapacity;
  // Release: the copy out is done before the writer may reuse the bytes.
  used_.fetch_sub(n, std::memory_order_release);
  return true;
}

bool CStreamRing::WaitForData(ManualResetEvent& stop, uint32_t timeoutMs) {
  // A waiter that did not come from a failed Read wants any write.
  int32_t none = 0;
  readerWants_.compare_exchange_strong(none, 1, std::memory_order_seq_cst);
  // The stop event comes first, so a stop wins over data that is also there.
  return ManualResetEvent::WaitAny({&stop, &dataEvent_}, timeoutMs) == 1;
}

void CStreamRing::Reset() {
  std::scoped_lock both(writeSide_, readSide_);
  used_.store(0, std::memory_order_release);
  readPos_ = 0;
  writePos_ = 0;
  headerFlag_.store(false, std::memory_order_release);
  headerLength_.store(0, std::memory_order_release);
  dataEvent_.Reset();
  if (storage_) {
    std::memset(storage_.get(), 0, kCapacity);
  }
}

void CStreamRing::SetHeader(const uint8_t* data, int32_t n) {
  std::scoped_lock both(writeSide_, readSide_);
  if (!storage_ || data == nullptr || n <= 0) {
    return;
  }
  const int32_t length = std::min(n, kCapacity);
  std::memcpy(storage_.get(), data, static_cast<size_t>(length));
  headerLength_.store(length, std::memory_order_release);
  headerFlag_.store(true, std::memory_order_release);
}

int32_t CStreamRing::ReadHeader(uint8_t* destination, int32_t n) {
  std::scoped_lock both(writeSide_, readSide_);
  const int32_t count = std::max(0, std::min(n, headerLength_.load(std::memory_order_relaxed)));
  if (count > 0 && storage_) {
    std::memcpy(destination, storage_.get(), static_cast<size_t>(count));
  }
  return count;
}

bool CStreamRing::headerFlag() const {
  return headerFlag_.load(std::memory_order_acquire);
}

void CStreamRing::ClearHeaderFlag() {
  headerFlag_.store(false, std::memory_order_release);
}

int32_t CStreamRing::headerLength() const {
  return headerLength_.load(std::memory_order_acquire);
}

int32_t CStreamRing::freeBytes() const {
  return kCapacity - used_.load(std::memory_order_acquire);
}

int32_t CStreamRing::usedBytes() const {
  return used_.load(std::memory_order_acquire);
}

}  // namespace brisk
