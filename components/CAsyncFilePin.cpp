/*
 * Serves the source's file to the downstream pin through IAsyncReader, offering one stream media
 * type once the source has loaded. Request reads at once and queues the result with the caller's
 * cookie. WaitForNext pops results in order. Flushing makes both calls refuse until EndFlush
 * clears the queue. SyncRead reads raw byte ranges, while aligned reads take their range from the
 * sample times.
 */
#include "components/CAsyncFilePin.h"

#include <chrono>

#include "components/CAsyncFileSource.h"
#include "graph/MediaGuids.h"

namespace brisk {

CAsyncFilePin::CAsyncFilePin(CAsyncFileSource* source)
    : Pin(source, source->filterLock(), "Output", PinDirection::kOutput), source_(source) {}

void* CAsyncFilePin::QueryInterface(const Guid& iid) {
  if (iid == IAsyncReader::kIid) {
    return static_cast<IAsyncReader*>(this);
  }
  return Pin::QueryInterface(iid);
}

HRESULT CAsyncFilePin::GetMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (position < 0) {
    return E_INVALIDARG;
  }
  // Only one type is offered, and none is offered before Load.
  if (position > 0 || !source_->IsLoaded()) {
    return VFW_S_NO_MORE_ITEMS;
  }
  *out = source_->streamType();
  return S_OK;
}

HRESULT CAsyncFilePin::CheckMediaType(const MediaType& mt) {
  if (!source_->IsLoaded() || mt.majortype != MEDIATYPE_Stream) {
    return S_FALSE;
  }
  // A null subtype accepts any subtype of the stream major type.
  return mt.subtype.IsNull() || mt.subtype == source_->streamType().subtype ? S_OK : S_FALSE;
}

HRESULT CAsyncFilePin::RequestAllocator(std::shared_ptr<Allocator> preferred,
                                        AllocatorProperties* props,
                                        std::shared_ptr<Allocator>* actual) {
  if (props == nullptr || actual == nullptr) {
    return E_POINTER;
  }
  AllocatorProperties wanted = *props;
  // An alignment of zero or less is sent to the allocator as 1.
  if (wanted.cbAlign <= 0) {
    wanted.cbAlign = 1;
  }
  AllocatorProperties granted;
  // The downstream allocator is used when it accepts the properties; otherwise the pin falls back
  // to its own MemoryAllocator.
  if (preferred && Succeeded(preferred->SetProperties(wanted, &granted))) {
    *actual = preferred;
    *props = granted;
    return S_OK;
  }
  auto own = MemoryAllocator::Create();
  HRESULT hr = own->SetProperties(wanted, &granted);
  if (Failed(hr)) {
    return hr;
  }
  *actual = own;
  *props = granted;
  return S_OK;
}

HRESULT CAsyncFilePin::ReadSample(MediaSample* sample) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  if (sample->GetTime(&start, &stop) != S_OK) {
    return VFW_E_SAMPLE_TIME_NOT_SET;
  }
  // With kUnitsPerSecond at 10,000,000, start 40,960,000,000 and stop 81,920,000,000 give position
  // 4096 and length 4096.
  const int64_t position = start / kUnitsPerSecond;
  const int64_t length = (stop - start) / kUnitsPerSecond;
  if (position < 0 || length < 0 || length > sample->GetSize()) {
    return E_INVALIDARG;
  }
  int32_t got = 0;
  HRESULT hr = source_->ReadAt(position, static_cast<int32_t>(length), sample->data(), &got);
  if (Failed(hr)) {
    return hr;
  }
  sample->SetActualDataLength(got);
  // S_FALSE marks a short read at end of file.
  return got == length ? S_OK : S_FALSE;
}

HRESULT CAsyncFilePin::Request(const SamplePtr& sample, uintptr_t user) {
  if (!sample) {
    return E_POINTER;
  }
  {
    std::lock_guard lock(queueLock_);
    if (flushing_) {
      return VFW_E_WRONG_STATE;
    }
  }
  HRESULT hr = ReadSample(sample.get());
  // Argument errors go straight back to the caller. Read errors are queued as the request's
  // result, so WaitForNext reports them.
  if (hr == E_INVALIDARG || hr == VFW_E_SAMPLE_TIME_NOT_SET) {
    return hr;
  }
  {
    std::lock_guard lock(queueLock_);
    done_.push_back({sample, user, hr});
  }
  queued_.notify_all();
  return S_OK;
}

HRESULT CAsyncFilePin::WaitForNext(uint32_t timeoutMs, SamplePtr* sample, uintptr_t* user) {
  if (sample == nullptr || user == nullptr) {
    return E_POINTER;
  }
  // The outputs are cleared first, so a timeout or flush leaves them empty.
  sample->reset();
  *user = 0;
  std::unique_lock lock(queueLock_);
  queued_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                   [this] { return !done_.empty() || flushing_; });
  if (done_.empty()) {
    return flushing_ ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
  }
  Done next = std::move(done_.front());
  done_.pop_front();
  *sample = std::move(next.sample);
  *user = next.user;
  // A result queued before flushing is still handed back, so the caller gets its sample, but it
  // comes with a wrong-state code.
  return flushing_ ? VFW_E_WRONG_STATE : next.result;
}

HRESULT CAsyncFilePin::SyncReadAligned(const SamplePtr& sample) {
  if (!sample) {
    return E_POINTER;
  }
  return ReadSample(sample.get());
}

HRESULT CAsyncFilePin::SyncRead(int64_t position, int32_t length, uint8_t* buffer) {
  if (buffer == nullptr && length > 0) {
    return E_POINTER;
  }
  if (position < 0 || length < 0) {
    return E_INVALIDARG;
  }
  int32_t got = 0;
  HRESULT hr = source_->ReadAt(position, length, buffer, &got);
  if (Failed(hr)) {
    return hr;
  }
  return got == length ? S_OK : S_FALSE;
}

HRESULT CAsyncFilePin::Length(int64_t* total, int64_t* available) {
  if (total == nullptr || available == nullptr) {
    return E_POINTER;
  }
  *total = *available = source_->FileLength();
  return S_OK;
}

HRESULT CAsyncFilePin::BeginFlush() {
  {
    std::lock_guard lock(queueLock_);
    flushing_ = true;
  }
  queued_.notify_all();
  return S_OK;
}

HRESULT CAsyncFilePin::EndFlush() {
  std::lock_guard lock(queueLock_);
  flushing_ = false;
  // Any results still queued are dropped here.
  done_.clear();
  return S_OK;
}

}  // namespace brisk
