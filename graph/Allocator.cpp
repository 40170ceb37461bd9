/*
 * Keeps a fixed pool of media samples carved out of one memory block, handed out and taken back
 * under a single mutex. SetProperties fixes the layout, Commit allocates the block and the
 * samples, and GetBuffer gives out samples whose deleter calls Return instead of freeing them.
 * Decommit wakes every waiter and frees the memory either at once or, while samples are still out,
 * when the last one comes back through Return. Commit after such a Decommit reuses the same memory
 * and samples.
 */
#include "graph/Allocator.h"

namespace brisk {

std::shared_ptr<MemoryAllocator> MemoryAllocator::Create() {
  // The constructor is private, so every allocator is owned by a shared_ptr, which
  // shared_from_this in GetBuffer needs.
  return std::shared_ptr<MemoryAllocator>(new MemoryAllocator());
}

HRESULT MemoryAllocator::SetProperties(const AllocatorProperties& request,
                                       AllocatorProperties* actual) {
  if (actual == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(mutex_);
  if (committed_) {
    return VFW_E_ALREADY_COMMITTED;
  }
  if (outstanding_ > 0) {
    return VFW_E_BUFFERS_OUTSTANDING;
  }
  // A zero or negative alignment means 1; 12 fails the power-of-two test because 12 & 11 is 8.
  const int32_t align = request.cbAlign <= 0 ? 1 : request.cbAlign;
  if ((align & (align - 1)) != 0) {
    return VFW_E_BADALIGN;
  }
  if (request.cBuffers < 0 || request.cbBuffer < 0 || request.cbPrefix < 0) {
    return E_INVALIDARG;
  }
  // actual differs from request only in the normalised alignment.
  props_ = request;
  props_.cbAlign = align;
  *actual = props_;
  return S_OK;
}

HRESULT MemoryAllocator::GetProperties(AllocatorProperties* out) const {
  if (out == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(mutex_);
  *out = props_;
  return S_OK;
}

HRESULT MemoryAllocator::Commit() {
  std::lock_guard lock(mutex_);
  if (committed_) {
    return S_OK;
  }
  if (props_.cbBuffer <= 0 || props_.cBuffers <= 0) {
    return VFW_E_SIZENOTSET;
  }
  // While a release is pending the old memory and samples are still in use, so they are kept
  // instead of being rebuilt.
  if (!releasePending_) {
    // Each buffer starts on an aligned boundary after its prefix.
    const size_t align = static_cast<size_t>(props_.cbAlign);
    size_t stride = static_cast<size_t>(props_.cbPrefix) + static_cast<size_t>(props_.cbBuffer);
    // Example: prefix 8, buffer 100 and alignment 16 give a stride of 108, rounded up to 112;
    // three buffers need 352 bytes including the extra alignment.
    stride = (stride + align - 1) / align * align;
    // The extra align bytes leave room for shifting the first buffer's data onto an aligned
    // address.
    const size_t total = stride * static_cast<size_t>(props_.cBuffers) + align;
    memory_.reset(new (std::nothrow) uint8_t[total]);
    if (!memory_) {
      return E_OUTOFMEMORY;
    }
    auto base = reinterpret_cast<uintptr_t>(memory_.get());
    // The base is rounded up past the prefix, so each sample's data is aligned and its prefix
    // bytes lie in the block just before it.
    base = (base + static_cast<uintptr_t>(props_.cbPrefix) + align - 1) / align * align;
    samples_.clear();
    free_.clear();
    for (int32_t i = 0; i < props_.cBuffers; ++i) {
      auto* data = reinterpret_cast<uint8_t*>(base + stride * static_cast<size_t>(i));
      samples_.push_back(std::make_unique<MediaSample>(data, props_.cbBuffer));
      free_.push_back(samples_.back().get());
    }
  }
  releasePending_ = false;
  committed_ = true;
  return S_OK;
}

HRESULT MemoryAllocator::Decommit() {
  std::lock_guard lock(mutex_);
  if (!committed_) {
    return S_OK;
  }
  committed_ = false;
  if (outstanding_ == 0) {
    free_.clear();
    samples_.clear();
    memory_.reset();
  } else {
    releasePending_ = true;
  }
  // Waiters in GetBuffer wake, see committed_ false and return VFW_E_NOT_COMMITTED.
  freed_.notify_all();
  return S_OK;
}

HRESULT MemoryAllocator::GetBuffer(SamplePtr* out, const REFERENCE_TIME* start,
                                   const REFERENCE_TIME* stop, uint32_t flags) {
  if (out == nullptr) {
    return E_POINTER;
  }
  out->reset();
  std::unique_lock lock(mutex_);
  // The committed check is repeated after every wake-up, so a Decommit during the wait ends the
  // loop.
  for (;;) {
    if (!committed_) {
      return VFW_E_NOT_COMMITTED;
    }
    if (!free_.empty()) {
      break;
    }
    if ((flags & kNoWait) != 0) {
      return VFW_E_TIMEOUT;
    }
    freed_.wait(lock);
  }
  MediaSample* sample = free_.back();
  free_.pop_back();
  ++outstanding_;
  sample->Reset();
  if (start != nullptr) {
    sample->SetTime(start, stop);
  }
  // The sample keeps its allocator alive until it comes back.
  auto self = std::static_pointer_cast<MemoryAllocator>(shared_from_this());
  *out = SamplePtr(sample, [self](MediaSample* s) { self->Return(s); });
  return S_OK;
}

void MemoryAllocator::Return(MediaSample* sample) {
  std::lock_guard lock(mutex_);
  --outstanding_;
  free_.push_back(sample);
  // The last sample back after a Decommit frees the block; no waiter is notified because the pool
  // is gone.
  if (releasePending_ && outstanding_ == 0) {
    free_.clear();
    samples_.clear();
    memory_.reset();
    releasePending_ = false;
    return;
  }
  freed_.notify_one();
}

int MemoryAllocator::Outstanding() const {
  std::lock_guard lock(mutex_);
  return outstanding_;
}

}  // namespace brisk
