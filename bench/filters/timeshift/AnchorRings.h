#pragma once

// Two rings written here only as yardsticks for the time-shift ring, with
// its rules (2 MiB, a block that does not fit is dropped whole, reads are
// all or nothing, at most two moves) but none of its events or header.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace brisk::bench {

constexpr int32_t kRingBytes = 0x200000;

// Moves n bytes into or out of the storage at pos, wrapping at the end.
inline void CopyIn(uint8_t* storage, int32_t pos, const uint8_t* source, int32_t n) {
  const int32_t first = std::min(n, kRingBytes - pos);
  std::memcpy(storage + pos, source, static_cast<size_t>(first));
  std::memcpy(storage, source + first, static_cast<size_t>(n - first));
}

inline void CopyOut(const uint8_t* storage, int32_t pos, uint8_t* destination, int32_t n) {
  const int32_t first = std::min(n, kRingBytes - pos);
  std::memcpy(destination, storage + pos, static_cast<size_t>(first));
  std::memcpy(destination + first, storage, static_cast<size_t>(n - first));
}

// One mutex around everything, a condition variable for the reader.
class MutexRing {
 public:
  // False when the block was dropped.
  bool Write(const uint8_t* source, int32_t n) {
    {
      std::lock_guard lock(mutex_);
      if (n > kRingBytes - used_) {
        return false;
      }
      CopyIn(storage_.get(), writePos_, source, n);
      writePos_ = (writePos_ + n) % kRingBytes;
      used_ += n;
    }
    more_.notify_one();
    return true;
  }
  // Waits up to timeoutMs for n bytes; false when they did not come.
  bool Read(uint8_t* destination, int32_t n, uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (!more_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return used_ >= n; })) {
      return false;
    }
    CopyOut(storage_.get(), readPos_, destination, n);
    readPos_ = (readPos_ + n) % kRingBytes;
    used_ -= n;
    return true;
  }
  int32_t usedBytes() {
    std::lock_guard lock(mutex_);
    return used_;
  }

 private:
  std::unique_ptr<uint8_t[]> storage_{new uint8_t[kRingBytes]()};
  std::mutex mutex_;
  std::condition_variable more_;
  int32_t used_ = 0;
  int32_t readPos_ = 0;
  int32_t writePos_ = 0;
};

// Lock-free single producer, single consumer: running byte counts published
// with release and read with acquire, each side keeping its last sight of
// the other's count. The reader spins (yielding) while too little is held.
class SpscRing {
 public:
  // False when the block was dropped.
  bool Write(const uint8_t* source, int32_t n) {
    const uint64_t written = written_.load(std::memory_order_relaxed);
    if (written + static_cast<uint64_t>(n) - readSeen_ > kRingBytes) {
      readSeen_ = read_.load(std::memory_order_acquire);
      if (written + static_cast<uint64_t>(n) - readSeen_ > kRingBytes) {
        return false;
      }
    }
    CopyIn(storage_.get(), static_cast<int32_t>(written % kRingBytes), source, n);
    written_.store(written + static_cast<uint64_t>(n), std::memory_order_release);
    return true;
  }
  bool Read(uint8_t* destination, int32_t n, uint32_t timeoutMs) {
    const uint64_t read = read_.load(std::memory_order_relaxed);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (writtenSeen_ - read < static_cast<uint64_t>(n)) {
      writtenSeen_ = written_.load(std::memory_order_acquire);
      if (writtenSeen_ - read >= static_cast<uint64_t>(n)) {
        break;
      }
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      std::this_thread::yield();
    }
    CopyOut(storage_.get(), static_cast<int32_t>(read % kRingBytes), destination, n);
    read_.store(read + static_cast<uint64_t>(n), std::memory_order_release);
    return true;
  }
  int32_t usedBytes() const {
    return static_cast<int32_t>(written_.load(std::memory_order_acquire) -
                                read_.load(std::memory_order_acquire));
  }

 private:
  std::unique_ptr<uint8_t[]> storage_{new uint8_t[kRingBytes]()};
  alignas(64) std::atomic<uint64_t> written_{0};
  uint64_t readSeen_ = 0;  // the writer's
  alignas(64) std::atomic<uint64_t> read_{0};
  uint64_t writtenSeen_ = 0;  // the reader's
};

}  // namespace brisk::bench
