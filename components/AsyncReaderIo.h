#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/Allocator.h"
#include "graph/Interfaces.h"

struct AVIOContext;

namespace brisk {

// libavformat's I/O through the pull interface of an upstream pin.
// - File: positioned SyncRead calls; seekable, with the reader's length.
// - Live: an endless stream read front to back with SyncReadAligned of
//   whole buffers from the agreed allocator; a read that brings nothing
//   is tried again until the stop flag is set.
// - Memory: a byte string (the stream header of a live source).
class AsyncReaderIo {
 public:
  static std::unique_ptr<AsyncReaderIo> ForFile(IAsyncReader* reader);
  static std::unique_ptr<AsyncReaderIo> ForLive(IAsyncReader* reader,
                                                std::shared_ptr<Allocator> allocator,
                                                const std::atomic<bool>* stop);
  static std::unique_ptr<AsyncReaderIo> ForMemory(std::vector<uint8_t> bytes);
  ~AsyncReaderIo();
  AsyncReaderIo(const AsyncReaderIo&) = delete;
  AsyncReaderIo& operator=(const AsyncReaderIo&) = delete;

  AVIOContext* context() const { return context_; }
  // True once a read failed with an error rather than at the end.
  bool readError() const { return readError_; }

 private:
  enum class Mode { kFile, kLive, kMemory };
  explicit AsyncReaderIo(Mode mode);
  bool Init(bool seekable);
  static int Read(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  int ReadFile(uint8_t* buffer, int size);
  int ReadLive(uint8_t* buffer, int size);
  int ReadMemory(uint8_t* buffer, int size);

  Mode mode_;
  IAsyncReader* reader_ = nullptr;
  std::shared_ptr<Allocator> allocator_;
  const std::atomic<bool>* stop_ = nullptr;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> pending_;  // live bytes not yet handed out
  size_t pendingAt_ = 0;
  int64_t position_ = 0;
  int64_t length_ = -1;
  bool readError_ = false;
  AVIOContext* context_ = nullptr;
};

}  // namespace brisk
