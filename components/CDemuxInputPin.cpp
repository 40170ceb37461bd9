/*
 * Input pin of the splitter: it takes only a peer that offers IAsyncReader and, once connected,
 * has the filter open the source. A peer whose filter has no IFileSourceFilter counts as live; for
 * it the pin also requests an allocator, keeps it, commits it while active and decommits it when
 * inactive or disconnected.
 */
#include "components/CDemuxInputPin.h"

#include "components/CDemuxFilter.h"
#include "graph/BaseFilter.h"

namespace brisk {

CDemuxInputPin::CDemuxInputPin(CDemuxFilter* filter)
    : Pin(filter, filter->filterLock(), "Input", PinDirection::kInput), owner_(filter) {}

HRESULT CDemuxInputPin::CheckMediaType(const MediaType& mt) {
  return owner_->CheckInputType(mt);
}

HRESULT CDemuxInputPin::CheckConnect(Pin* pin) {
  HRESULT hr = Pin::CheckConnect(pin);
  if (Failed(hr)) {
    return hr;
  }
  return Query<IAsyncReader>(pin) != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT CDemuxInputPin::CompleteConnect(Pin* receivePin) {
  IAsyncReader* reader = Query<IAsyncReader>(receivePin);
  if (reader == nullptr) {
    return E_NOINTERFACE;
  }
  const bool live = Query<IFileSourceFilter>(receivePin->filter()) == nullptr;
  std::shared_ptr<Allocator> allocator;
  if (live) {
    // Asking for the allocator also makes a live source load its header.
    AllocatorProperties props{kLiveBuffers, kLiveBufferSize, 1, 0};
    HRESULT hr = reader->RequestAllocator(nullptr, &props, &allocator);
    if (Failed(hr)) {
      return hr;
    }
  }
  HRESULT hr = owner_->OnInputConnected(reader, live);
  if (Failed(hr)) {
    return hr;
  }
  // The reader and allocator are stored only after the filter accepts the source, so a failed
  // connection leaves neither behind.
  reader_ = reader;
  allocator_ = std::move(allocator);
  return S_OK;
}

HRESULT CDemuxInputPin::BreakConnect() {
  // The filter drops its pins and context first; decommitting afterwards releases any buffers the
  // source still holds.
  owner_->OnInputDisconnected();
  if (allocator_) {
    allocator_->Decommit();
  }
  allocator_.reset();
  reader_ = nullptr;
  return S_OK;
}

HRESULT CDemuxInputPin::Active() {
  return allocator_ ? allocator_->Commit() : S_OK;
}

HRESULT CDemuxInputPin::Inactive() {
  return allocator_ ? allocator_->Decommit() : S_OK;
}

}  // namespace brisk
