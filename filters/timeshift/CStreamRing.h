#pragma once

#include <atomic>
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
//
// One writer and one reader copy at the same time without waiting for each
// other. Each side counts the bytes it has moved since the last Reset and
// publishes its count after its copy (release; the other side reads it with
// acquire). Each keeps its last sight of the other's count and looks again
// only when that sight says too little room or data; the reader's count,
// which a write also reads to see whether the ring was empty, changes once
// per read, not once per write. Each side holds a lock of its own that the other side never takes;
// only Reset and the header take both, so that they never run in the middle of a copy. The data
// event is set by a write that makes the ring non-empty, and by a write that brings the ring to
// what a waiting reader asked for (a failed Read records its size; WaitForData without one waits
// for any write); a Read resets it, as before. The write that completes a request clears the
// request, so a reader waiting for 128 KiB is woken once, when it can have them, not on every small
// write on the way. Before it sleeps, a waiting reader watches the writer's count for a few dozen
// microseconds: a fast producer fills the request in that time, and the
// sleep and wake would cost more than the copies.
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
  // Apart, so that the two sides do not pull one cache line to and fro.
  static constexpr size_t kLine = 64;

  const std::unique_ptr<uint8_t[]> storage_;
  ManualResetEvent dataEvent_;
  std::atomic<bool> headerFlag_{false};
  std::atomic<int32_t> headerLength_{0};

  // The bytes held: what the writer has counted less what the reader has.
  int32_t Held() const;

  // Each count on a line of its own, apart from its side's private state:
  // the other side reads it while it waits, and would otherwise pull the
  // writer's lock to and fro on every write.
  alignas(kLine) std::atomic<uint64_t> written_{0};  // only grows until Reset
  alignas(kLine) std::atomic<uint64_t> read_{0};

  // The writer's own.
  alignas(kLine) std::mutex writeSide_;
  uint64_t readSeen_ = 0;  // its last sight of read_

  // The reader's own.
  alignas(kLine) std::mutex readSide_;
  uint64_t writtenSeen_ = 0;  // its last sight of written_

  // The bytes the reader asked for when it last found too few (0 when it
  // did not, or when a write has since given them). Read by every write.
  alignas(kLine) std::atomic<int32_t> readerWants_{0};
};

}  // namespace brisk
