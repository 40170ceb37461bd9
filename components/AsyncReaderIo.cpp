/*
 * Gives libavformat an AVIOContext over one of three byte sources: a file read by position through
 * the pin's reader, a live stream pulled one buffer at a time, or a byte vector. Each factory
 * fills the fields for its mode, then Init builds the context with this object as the opaque
 * pointer, so the static Read and Seek callbacks dispatch back into it. position_ is shared by all
 * modes. length_ bounds File and Memory reads; it stays -1 for Live, which gets no seek callback.
 */
#include "components/AsyncReaderIo.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace brisk {
namespace {

constexpr int kIoBufferSize = 32 * 1024;

}  // namespace

AsyncReaderIo::AsyncReaderIo(Mode mode) : mode_(mode) {}

AsyncReaderIo::~AsyncReaderIo() {
  if (context_ != nullptr) {
    // The buffer is taken from the context rather than from Init, because libavformat may replace
    // the buffer it was given.
    av_freep(&context_->buffer);
    avio_context_free(&context_);
  }
}

bool AsyncReaderIo::Init(bool seekable) {
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) {
    return false;
  }
  // Write flag 0 makes the context read-only, and a seek callback is set only for seekable
  // sources.
  context_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, &AsyncReaderIo::Read, nullptr,
                                seekable ? &AsyncReaderIo::Seek : nullptr);
  if (context_ == nullptr) {
    av_free(buffer);
    return false;
  }
  context_->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
  return true;
}

std::unique_ptr<AsyncReaderIo> AsyncReaderIo::ForFile(IAsyncReader* reader) {
  if (reader == nullptr) {
    return nullptr;
  }
  std::unique_ptr<AsyncReaderIo> io(new AsyncReaderIo(Mode::kFile));
  io->reader_ = reader;
  int64_t total = 0;
  int64_t available = 0;
  // The reader is rejected when Length fails or reports a negative total; the available count is
  // not used.
  if (Failed(reader->Length(&total, &available)) || total < 0) {
    return nullptr;
  }
  io->length_ = total;
  return io->Init(true) ? std::move(io) : nullptr;
}

std::unique_ptr<AsyncReaderIo> AsyncReaderIo::ForLive(IAsyncReader* reader,
                                                      std::shared_ptr<Allocator> allocator,
                                                      const std::atomic<bool>* stop) {
  if (reader == nullptr || !allocator || stop == nullptr) {
    return nullptr;
  }
  std::unique_ptr<AsyncReaderIo> io(new AsyncReaderIo(Mode::kLive));
  io->reader_ = reader;
  io->allocator_ = std::move(allocator);
  io->stop_ = stop;
  return io->Init(false) ? std::move(io) : nullptr;
}

std::unique_ptr<AsyncReaderIo> AsyncReaderIo::ForMemory(std::vector<uint8_t> bytes) {
  std::unique_ptr<AsyncReaderIo> io(new AsyncReaderIo(Mode::kMemory));
  io->length_ = static_cast<int64_t>(bytes.size());
  io->memory_ = std::move(bytes);
  return io->Init(true) ? std::move(io) : nullptr;
}

int AsyncReaderIo::Read(void* opaque, uint8_t* buffer, int size) {
  auto* io = static_cast<AsyncReaderIo*>(opaque);
  switch (io->mode_) {
    case Mode::kFile:
      return io->ReadFile(buffer, size);
    case Mode::kLive:
      return io->ReadLive(buffer, size);
    case Mode::kMemory:
      return io->ReadMemory(buffer, size);
  }
  // Reached only for a mode outside the enum, which is treated as end of stream.
  return AVERROR_EOF;
}

int AsyncReaderIo::ReadFile(uint8_t* buffer, int size) {
  if (position_ >= length_) {
    return AVERROR_EOF;
  }
  // Reads are clipped to the known length: with length 100, position 90 and size 32768, n is 10.
  const int n = static_cast<int>(std::min<int64_t>(size, length_ - position_));
  HRESULT hr = reader_->SyncRead(position_, n, buffer);
  if (Failed(hr)) {
    readError_ = true;
    return AVERROR(EIO);
  }
  if (hr != S_OK) {
    // A short read: the file shrank under us. What came is unknown, so stop.
    length_ = position_;
    return AVERROR_EOF;
  }
  position_ += n;
  return n;
}

int AsyncReaderIo::ReadLive(uint8_t* buffer, int size) {
  // The loop runs until bytes are pending. A sample with no data leaves pending_ empty, so the
  // loop goes round again.
  while (pendingAt_ >= pending_.size()) {
    if (stop_->load()) {
      return AVERROR_EOF;
    }
    SamplePtr sample;
    // Each pass takes a fresh buffer from the agreed allocator before asking the reader to fill
    // it.
    if (Failed(allocator_->GetBuffer(&sample, nullptr, nullptr, 0))) {
      return AVERROR_EOF;  // decommitted: the graph is stopping
    }
    HRESULT hr = reader_->SyncReadAligned(sample);
    if (Failed(hr)) {
      readError_ = true;
      return AVERROR(EIO);
    }
    const int32_t got = sample->GetActualDataLength();
    // The bytes are copied out, so the sample is let go at the end of the pass and the data
    // outlives it.
    pending_.assign(sample->data(), sample->data() + got);
    pendingAt_ = 0;
    // Nothing new: the source is starved or stopping; ask again.
  }
  // Hands out as much as fits from what is pending: with 100 pending, 40 already given and size
  // 32768, n is 60.
  const int n =
      static_cast<int>(std::min<size_t>(static_cast<size_t>(size), pending_.size() - pendingAt_));
  std::memcpy(buffer, pending_.data() + pendingAt_, static_cast<size_t>(n));
  pendingAt_ += static_cast<size_t>(n);
  position_ += n;
  return n;
}

int AsyncReaderIo::ReadMemory(uint8_t* buffer, int size) {
  if (position_ >= length_) {
    return AVERROR_EOF;
  }
  const int n = static_cast<int>(std::min<int64_t>(size, length_ - position_));
  std::memcpy(buffer, memory_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t AsyncReaderIo::Seek(void* opaque, int64_t offset, int whence) {
  auto* io = static_cast<AsyncReaderIo*>(opaque);
  // AVSEEK_FORCE is only a hint, so it is masked off before whence is compared.
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) {
    return io->length_;
  }
  int64_t target = offset;
  if (whence == SEEK_CUR) {
    target = io->position_ + offset;
  } else if (whence == SEEK_END) {
    target = io->length_ + offset;
  } else if (whence != SEEK_SET) {
    return AVERROR(EINVAL);
  }
  // Targets past the end are accepted; the next File or Memory read then returns end of file.
  if (target < 0) {
    return AVERROR(EINVAL);
  }
  io->position_ = target;
  return target;
}

}  // namespace brisk
