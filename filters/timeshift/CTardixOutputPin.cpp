/*
 * Presents the owner's ring as an endless file to a downstream parser that pulls through
 * IAsyncReader, and never pushes. Only SyncReadAligned returns ring data. It blocks on the ring
 * until data arrives, the stop event is set, or 5000 ms pass. SyncRead is answered from the stream
 * header, which RequestAllocator loads before any buffers are agreed. Inactive and BeginFlush set
 * the stop event to release a waiting reader, and EndFlush resets it.
 */
#include "filters/timeshift/CTardixOutputPin.h"

#include "filters/timeshift/CTardixFilter.h"
#include "filters/timeshift/CTardixInputPin.h"

namespace brisk {
namespace {

// How long a reader waits for the next write before it gives up.
constexpr uint32_t kStarvedReadMs = 5000;

}  // namespace

CTardixOutputPin::CTardixOutputPin(CTardixFilter* filter)
    : Pin(filter, filter->filterLock(), "Mpeg Out", PinDirection::kOutput), owner_(filter) {}

void* CTardixOutputPin::QueryInterface(const Guid& iid) {
  if (iid == IAsyncReader::kIid) {
    return static_cast<IAsyncReader*>(this);
  }
  if (iid == IAMStreamControl::kIid) {
    // IAMStreamControl is answered by the member object, not by the pin itself.
    return static_cast<IAMStreamControl*>(&streamControl_);
  }
  return Pin::QueryInterface(iid);
}

HRESULT CTardixOutputPin::GetMediaType(int position, MediaType* out) {
  return owner_->StreamMediaType(position, out);
}

// Any type is accepted here; the types on offer come from the owner through GetMediaType.
HRESULT CTardixOutputPin::CheckMediaType(const MediaType& /*mt*/) {
  return S_OK;
}

HRESULT CTardixOutputPin::BreakConnect() {
  mediaType_ = MediaType{};
  // The next connection loads the header again.
  owner_->ring().ClearHeaderFlag();
  return Pin::BreakConnect();
}

HRESULT CTardixOutputPin::Inactive() {
  stopEvent_.Set();
  return S_OK;
}

HRESULT CTardixOutputPin::BeginFlush() {
  stopEvent_.Set();
  return S_OK;
}

HRESULT CTardixOutputPin::EndFlush() {
  stopEvent_.Reset();
  return S_OK;
}

HRESULT CTardixOutputPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  if (allocator == nullptr || props == nullptr) {
    return E_POINTER;
  }
  // The check below accepts any grant whose total is at least 2 × 131072 = 262144 bytes, e.g. one
  // 256 KiB buffer. The product is taken in 64 bits so that a large grant cannot overflow.
  props->cBuffers = 2;
  props->cbBuffer = kTardixReadBufferSize;
  AllocatorProperties granted;
  HRESULT hr = allocator->SetProperties(*props, &granted);
  if (Failed(hr)) {
    return hr;
  }
  return int64_t{granted.cBuffers} * granted.cbBuffer < int64_t{2} * kTardixReadBufferSize ? E_FAIL
                                                                                           : S_OK;
}

HRESULT CTardixOutputPin::RequestAllocator(std::shared_ptr<Allocator> preferred,
                                           AllocatorProperties* props,
                                           std::shared_ptr<Allocator>* actual) {
  if (props == nullptr || actual == nullptr) {
    return E_POINTER;
  }
  // The header has to be in the ring before any allocator is agreed; if it cannot be loaded, the
  // connection fails.
  HRESULT hr = owner_->LoadStreamHeader();
  if (Failed(hr)) {
    return hr;
  }
  AllocatorProperties granted;
  // The preferred allocator is asked for 32 buffers of 128 KiB with byte alignment. If it refuses,
  // or none was offered, a new memory allocator gets the same props. With no preferred allocator,
  // that means props exactly as the caller filled them.
  if (preferred) {
    props->cBuffers = kTardixReadBuffers;
    props->cbBuffer = kTardixReadBufferSize;
    props->cbAlign = 1;
    if (Succeeded(preferred->SetProperties(*props, &granted))) {
      *actual = preferred;
      return S_OK;
    }
  }
  auto own = MemoryAllocator::Create();
  hr = own->SetProperties(*props, &granted);
  if (Failed(hr)) {
    return hr;
  }
  *actual = own;
  return S_OK;
}

// Queued requests are accepted and dropped, and WaitForNext hands back no sample, so only the
// synchronous calls deliver data.
HRESULT CTardixOutputPin::Request(const SamplePtr& /*sample*/, uintptr_t /*user*/) {
  return S_OK;
}

HRESULT CTardixOutputPin::WaitForNext(uint32_t /*timeoutMs*/, SamplePtr* sample,
                                      uintptr_t* /*user*/) {
  if (sample != nullptr) {
    sample->reset();
  }
  return S_OK;
}

HRESULT CTardixOutputPin::SyncReadAligned(const SamplePtr& sample) {
  uint8_t* buffer = nullptr;
  if (!sample || Failed(sample->GetPointer(&buffer))) {
    return S_OK;
  }
  // A successful Read is reported as the whole buffer size, and the loop retries after every
  // wake-up until a read succeeds.
  const int32_t size = sample->GetSize();
  CStreamRing& ring = owner_->ring();
  for (;;) {
    if (ring.Read(buffer, size)) {
      sample->SetActualDataLength(size);
      return S_OK;
    }
    // A true wait loops back to try the read again; false ends the call.
    if (!ring.WaitForData(stopEvent_, kStarvedReadMs)) {
      // Stopped or starved: the buffer stays as it was, and says it holds
      // nothing new.
      sample->SetActualDataLength(0);
      return S_OK;
    }
  }
}

HRESULT CTardixOutputPin::SyncRead(int64_t /*position*/, int32_t length, uint8_t* buffer) {
  if (buffer == nullptr && length > 0) {
    return E_POINTER;
  }
  // The position is ignored: every call is answered from the ring's header, whatever offset is
  // asked for.
  owner_->ring().ReadHeader(buffer, length);
  return S_OK;
}

HRESULT CTardixOutputPin::Length(int64_t* total, int64_t* available) {
  if (total == nullptr || available == nullptr) {
    return E_POINTER;
  }
  *total = kTardixStreamLength;
  *available = kTardixStreamLength;
  return S_OK;
}

}  // namespace brisk
