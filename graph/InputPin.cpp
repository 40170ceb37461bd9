/*
 * Implements the transport side of a push input pin: allocator negotiation, the streaming checks
 * and the flush and run flags. Receive runs CheckStreaming and then applies any media type
 * attached to the sample, so a derived pin's Receive goes on only when this one gives S_OK.
 * flushing_ and runTimeError_ are atomics written by the flush and state calls and read by
 * Receive, while the allocator has its own lock.
 */
#include "graph/InputPin.h"

#include "graph/BaseFilter.h"

namespace brisk {

InputPin::InputPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name)
    : Pin(filter, lock, std::move(name), PinDirection::kInput) {}

void* InputPin::QueryInterface(const Guid& iid) {
  if (iid == IMemInputPin::kIid) {
    return static_cast<IMemInputPin*>(this);
  }
  return Pin::QueryInterface(iid);
}

HRESULT InputPin::GetAllocator(std::shared_ptr<Allocator>* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(allocatorLock_);
  // Creates a memory allocator on the first request and keeps it. Later calls and allocator()
  // return the same one until NotifyAllocator replaces it or BreakConnect drops it.
  if (!allocator_) {
    allocator_ = MemoryAllocator::Create();
  }
  *out = allocator_;
  return S_OK;
}

HRESULT InputPin::NotifyAllocator(std::shared_ptr<Allocator> allocator, bool readOnly) {
  if (!allocator) {
    return E_POINTER;
  }
  std::lock_guard lock(allocatorLock_);
  allocator_ = std::move(allocator);
  readOnly_ = readOnly;
  return S_OK;
}

HRESULT InputPin::GetAllocatorRequirements(AllocatorProperties* /*props*/) {
  return E_NOTIMPL;
}

std::shared_ptr<Allocator> InputPin::allocator() const {
  std::lock_guard lock(allocatorLock_);
  return allocator_;
}

HRESULT InputPin::CheckStreaming() {
  if (!IsConnected()) {
    return VFW_E_NOT_CONNECTED;
  }
  if (IsFilterStopped()) {
    return VFW_E_WRONG_STATE;
  }
  // S_FALSE while flushing lets a sample be dropped without an error, because Receive returns
  // anything other than S_OK unchanged.
  if (flushing_) {
    return S_FALSE;
  }
  if (runTimeError_) {
    return VFW_E_RUNTIME_ERROR;
  }
  return S_OK;
}

HRESULT InputPin::Receive(const SamplePtr& sample) {
  if (!sample) {
    return E_POINTER;
  }
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) {
    return hr;
  }
  std::optional<MediaType> changed;
  if (sample->GetMediaType(&changed) == S_OK && changed) {
    if (CheckMediaType(*changed) != S_OK) {
      // A type we cannot take ends the stream with an error.
      runTimeError_ = true;
      filter_->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
      return VFW_E_INVALIDMEDIATYPE;
    }
    SetMediaType(*changed);
  }
  return S_OK;
}

HRESULT InputPin::BeginFlush() {
  flushing_ = true;
  return S_OK;
}

HRESULT InputPin::EndFlush() {
  flushing_ = false;
  runTimeError_ = false;
  return S_OK;
}

HRESULT InputPin::BreakConnect() {
  std::lock_guard lock(allocatorLock_);
  if (allocator_) {
    // Decommits before the pointer is dropped, because other holders of the shared pointer keep
    // the allocator alive.
    allocator_->Decommit();
  }
  allocator_.reset();
  return S_OK;
}

HRESULT InputPin::Active() {
  // The error that Receive latches stays set until EndFlush, Active or Inactive clears it.
  runTimeError_ = false;
  flushing_ = false;
  return S_OK;
}

HRESULT InputPin::Inactive() {
  runTimeError_ = false;
  flushing_ = false;
  return S_OK;
}

}  // namespace brisk
