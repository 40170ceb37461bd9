/*
 * Implements the push output pin's part of connecting and streaming. CompleteConnect finds the
 * peer's IMemInputPin, DecideAllocator settles an allocator with it, and the allocator and peer
 * are then stored. allocator_ is guarded by allocatorLock_ and read through allocator(), so
 * Active, Inactive and GetDeliveryBuffer each work on their own copy of the pointer. input_ is
 * atomic and Deliver reads it without a lock. BreakConnect decommits and drops both, after which
 * delivery returns VFW_E_NO_ALLOCATOR or VFW_E_NOT_CONNECTED.
 */
#include "graph/OutputPin.h"

#include "graph/BaseFilter.h"

namespace brisk {

OutputPin::OutputPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name)
    : Pin(filter, lock, std::move(name), PinDirection::kOutput) {}

HRESULT OutputPin::DecideBufferSize(Allocator* /*allocator*/, AllocatorProperties* /*props*/) {
  // The base returns E_NOTIMPL, so DecideAllocator fails on both paths unless a derived pin
  // overrides this.
  return E_NOTIMPL;
}

HRESULT OutputPin::CompleteConnect(Pin* receivePin) {
  IMemInputPin* input = Query<IMemInputPin>(receivePin);
  if (input == nullptr) {
    return E_NOINTERFACE;
  }
  HRESULT hr = DecideAllocator(input);
  if (Failed(hr)) {
    return hr;
  }
  // Stored only after an allocator is agreed, so a failed negotiation leaves input_ null.
  input_ = input;
  return S_OK;
}

HRESULT OutputPin::DecideAllocator(IMemInputPin* input) {
  AllocatorProperties wanted;
  input->GetAllocatorRequirements(&wanted);
  std::shared_ptr<Allocator> candidate;
  // The input pin's own allocator is tried first. Any failure there, in GetAllocator,
  // DecideBufferSize or NotifyAllocator, falls through to a new memory allocator instead of
  // failing the connection.
  if (Succeeded(input->GetAllocator(&candidate)) && candidate) {
    AllocatorProperties props = wanted;
    if (Succeeded(DecideBufferSize(candidate.get(), &props)) &&
        Succeeded(input->NotifyAllocator(candidate, false))) {
      std::lock_guard lock(allocatorLock_);
      allocator_ = candidate;
      return S_OK;
    }
  }
  // Fallback path: only failures here are returned to the caller.
  candidate = MemoryAllocator::Create();
  AllocatorProperties props = wanted;
  HRESULT hr = DecideBufferSize(candidate.get(), &props);
  if (Succeeded(hr)) {
    hr = input->NotifyAllocator(candidate, false);
  }
  if (Failed(hr)) {
    return hr;
  }
  std::lock_guard lock(allocatorLock_);
  allocator_ = candidate;
  return S_OK;
}

HRESULT OutputPin::BreakConnect() {
  std::lock_guard lock(allocatorLock_);
  if (allocator_) {
    // Decommitting before the pointer is dropped releases any thread blocked in GetDeliveryBuffer.
    allocator_->Decommit();
  }
  allocator_.reset();
  input_ = nullptr;
  return S_OK;
}

std::shared_ptr<Allocator> OutputPin::allocator() const {
  std::lock_guard lock(allocatorLock_);
  return allocator_;
}

HRESULT OutputPin::Active() {
  auto alloc = allocator();
  return alloc ? alloc->Commit() : VFW_E_NO_ALLOCATOR;
}

HRESULT OutputPin::Inactive() {
  auto alloc = allocator();
  return alloc ? alloc->Decommit() : VFW_E_NO_ALLOCATOR;
}

HRESULT OutputPin::GetDeliveryBuffer(SamplePtr* out, const REFERENCE_TIME* start,
                                     const REFERENCE_TIME* stop, uint32_t flags) {
  auto alloc = allocator();
  if (!alloc) {
    return VFW_E_NO_ALLOCATOR;
  }
  return alloc->GetBuffer(out, start, stop, flags);
}

HRESULT OutputPin::Deliver(const SamplePtr& sample) {
  // Loaded once, so one call uses one consistent peer even if BreakConnect clears input_ at the
  // same time.
  IMemInputPin* input = input_.load();
  if (input == nullptr) {
    return VFW_E_NOT_CONNECTED;
  }
  return input->Receive(sample);
}

HRESULT OutputPin::DeliverEndOfStream() {
  Pin* peer = ConnectedTo();
  return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverBeginFlush() {
  Pin* peer = ConnectedTo();
  return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverEndFlush() {
  Pin* peer = ConnectedTo();
  return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // This pin records the segment itself before passing it on, and records it even when
  // unconnected.
  NewSegment(start, stop, rate);
  Pin* peer = ConnectedTo();
  return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

}  // namespace brisk
