#include "filters/timeshift/CStreamRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace brisk {

CStreamRing::CStreamRing() : storage_(new (std::nothrow) uint8_t[kCapacity]()) {}

namespace {

// How long a waiting reader watches for data before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(50);
constexpr int kPausesPerLook = 32;

// Tells the processor that this thread is spinning.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

void CStreamRing::Write(const uint8_t* source, int32_t n) {
  std::lock_guard side(writeSide_);
  if (n <= 0 || !storage_ || n > kCapacity) {
    return;
  }
  const uint64_t written = written_.load(std::memory_order_relaxed);
  const uint64_t end = written + static_cast<uint64_t>(n);
  if (end - readSeen_ > kCapacity) {
    // Acquire: the reader has finished copying out of the bytes it freed.
    readSeen_ = read_.load(std::memory_order_acquire);
    if (end - readSeen_ > kCapacity) {
      return;
    }
  }
  const auto at = static_cast<int32_t>(written % kCapacity);
  const int32_t first = std::min(n, kCapacity - at);
  std::memcpy(storage_.get() + at, source, static_cast<size_t>(first));
  if (n > first) {
    std::memcpy(storage_.get(), source + first, static_cast<size_t>(n - first));
  }
  // Publishes the copy. Sequentially consistent with the reader's store of
  // readerWants_ and its second look at written_: either the reader sees
  // these bytes, or this write sees what the reader waits for.
  written_.store(end, std::memory_order_seq_cst);
  int32_t wanted = readerWants_.load(std::memory_order_seq_cst);
  // The reader's count moves once per read, so this look is usually cheap.
  readSeen_ = read_.load(std::memory_order_acquire);
  const bool wasEmpty = readSeen_ == written;
  const bool enough = wanted > 0 && end - readSeen_ >= static_cast<uint64_t>(wanted);
  if (enough) {
    // One wake per request: the writes after this one do not set the event
    // again while the reader is on its way. The mark goes before the Set, so
    // a new request that the exchange clears by mistake still finds the
    // event set and asks again.
    readerWants_.compare_exchange_strong(wanted, 0, std::memory_order_seq_cst);
  }
  if (wasEmpty || enough) {
    dataEvent_.Set();
  }
}

bool CStreamRing::Read(uint8_t* destination, int32_t n) {
  std::lock_guard side(readSide_);
  dataEvent_.Reset();
  if (n < 0 || !storage_) {
    return false;
  }
  const uint64_t read = read_.load(std::memory_order_relaxed);
  const auto need = static_cast<uint64_t>(n);
  if (writtenSeen_ - read < need) {
    writtenSeen_ = written_.load(std::memory_order_acquire);
    if (writtenSeen_ - read < need) {
      // Say how much is wanted before looking again: a write that the
      // second look misses sees the mark and sets the event once the ring
      // holds it.
      readerWants_.store(std::max(n, 1), std::memory_order_seq_cst);
      writtenSeen_ = written_.load(std::memory_order_seq_cst);
      if (writtenSeen_ - read < need) {
        return false;
      }
    }
  }
  if (readerWants_.load(std::memory_order_relaxed) != 0) {
    readerWants_.store(0, std::memory_order_relaxed);
  }
  const auto at = static_cast<int32_t>(read % kCapacity);
  const int32_t first = std::min(n, kCapacity - at);
  std::memcpy(destination, storage_.get() + at, static_cast<size_t>(first));
  if (n > first) {
    std::memcpy(destination + first, storage_.get(), static_cast<size_t>(n - first));
  }
  // Release: the copy out is done before the writer may reuse the bytes.
  read_.store(read + need, std::memory_order_release);
  return true;
}

bool CStreamRing::WaitForData(ManualResetEvent& stop, uint32_t timeoutMs) {
  // A waiter that did not come from a failed Read wants any write.
  int32_t none = 0;
  readerWants_.compare_exchange_strong(none, 1, std::memory_order_seq_cst);
  const int32_t wanted = readerWants_.load(std::memory_order_relaxed);
  // A fast writer completes the request within the watch, which spares the
  // sleep and the wake. The stop still wins over data that is there.
  if (timeoutMs > 0) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    // Looks at the writer's count about once a microsecond, so that the
    // watch does not slow the writer down.
    while (Held() < wanted && std::chrono::steady_clock::now() < until) {
      for (int i = 0; i < kPausesPerLook; ++i) {
        Relax();
      }
    }
    if (Held() >= wanted) {
      return !stop.IsSet();
    }
  }
  // The stop event comes first, so a stop wins over data that is also there.
  return ManualResetEvent::WaitAny({&stop, &dataEvent_}, timeoutMs) == 1;
}

int32_t CStreamRing::Held() const {
  // Read first, so that the writer's count is never older than it. A Reset
  // on another thread may still zero the counts between the two looks.
  const uint64_t read = read_.load(std::memory_order_acquire);
  const uint64_t written = written_.load(std::memory_order_acquire);
  return written < read ? 0 : static_cast<int32_t>(std::min<uint64_t>(written - read, kCapacity));
}

void CStreamRing::Reset() {
  std::scoped_lock both(writeSide_, readSide_);
  written_.store(0, std::memory_order_release);
  read_.store(0, std::memory_order_release);
  readSeen_ = 0;
  writtenSeen_ = 0;
  readerWants_.store(0, std::memory_order_release);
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
  return kCapacity - Held();
}

int32_t CStreamRing::usedBytes() const {
  return Held();
}

}  // namespace brisk
