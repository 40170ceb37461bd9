/*
 * Implements the transform filter's two pins as thin forwarders to the owning filter. The input
 * checks types with the filter, runs Transform under its receive lock, and passes end of stream,
 * flushes and segments on to the output pin. The output builds its types and buffer sizes from the
 * filter, which knows the input's type.
 */
#include "components/CTransformPins.h"

#include <algorithm>

#include "components/CTransformFilter.h"

namespace brisk {

CTransformInputPin::CTransformInputPin(CTransformFilter* filter, std::string name)
    : InputPin(filter, filter->filterLock(), std::move(name)), owner_(filter) {}

HRESULT CTransformInputPin::CheckMediaType(const MediaType& mt) {
  return owner_->CheckInputType(mt);
}

HRESULT CTransformInputPin::CompleteConnect(Pin* receivePin) {
  HRESULT hr = InputPin::CompleteConnect(receivePin);
  // The filter's hook runs only after the base connect succeeds, and its result becomes the
  // connect result.
  return Succeeded(hr) ? owner_->OnInputConnected(mediaType_) : hr;
}

HRESULT CTransformInputPin::BreakConnect() {
  // The filter is told before the base drops the connection, so the connection's type is still in
  // place during the hook.
  owner_->OnInputDisconnected();
  return InputPin::BreakConnect();
}

HRESULT CTransformInputPin::Receive(const SamplePtr& sample) {
  // The receive lock stays held through Transform; CTransformFilter::Stop and EndFlush take it to
  // wait for a sample in progress.
  std::lock_guard receive(receiveLock());
  HRESULT hr = InputPin::Receive(sample);
  if (hr != S_OK) {
    return hr;
  }
  return owner_->Transform(sample);
}

HRESULT CTransformInputPin::EndOfStream() {
  std::lock_guard receive(receiveLock());
  // Outside streaming the end of stream is dropped, and S_OK is still returned.
  if (CheckStreaming() != S_OK) {
    return S_OK;
  }
  return owner_->EndOfStream();
}

HRESULT CTransformInputPin::BeginFlush() {
  // Order: the base flush first, then the filter's hook, then the flush downstream.
  InputPin::BeginFlush();
  owner_->OnBeginFlush();
  if (owner_->output()->IsConnected()) {
    owner_->output()->DeliverBeginFlush();
  }
  return S_OK;
}

HRESULT CTransformInputPin::EndFlush() {
  {
    std::lock_guard receive(receiveLock());
    // The filter's hook runs before the base ends the flush, under the receive lock so no
    // Transform overlaps it. The output is told only after the lock is released.
    owner_->OnEndFlush();
    InputPin::EndFlush();
  }
  if (owner_->output()->IsConnected()) {
    owner_->output()->DeliverEndFlush();
  }
  return S_OK;
}

HRESULT CTransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  Pin::NewSegment(start, stop, rate);
  if (owner_->output()->IsConnected()) {
    owner_->output()->DeliverNewSegment(start, stop, rate);
  }
  return S_OK;
}

CTransformOutputPin::CTransformOutputPin(CTransformFilter* filter, std::string name)
    : OutputPin(filter, filter->filterLock(), std::move(name)), owner_(filter) {}

HRESULT CTransformOutputPin::GetMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (position < 0) {
    return E_INVALIDARG;
  }
  // Nothing is offered until the input is connected, because the output types depend on the input
  // type.
  if (!owner_->input()->IsConnected()) {
    return VFW_S_NO_MORE_ITEMS;
  }
  return owner_->GetOutputType(position, out);
}

HRESULT CTransformOutputPin::CheckMediaType(const MediaType& mt) {
  if (!owner_->input()->IsConnected()) {
    return VFW_E_NOT_CONNECTED;
  }
  return owner_->CheckOutputType(mt);
}

HRESULT CTransformOutputPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  if (allocator == nullptr || props == nullptr) {
    return E_POINTER;
  }
  // These defaults hold if OutputBuffers leaves the values unset.
  int32_t count = 1;
  int32_t size = 0;
  owner_->OutputBuffers(mediaType_, &count, &size);
  AllocatorProperties want;
  // The downstream request and the filter's need are combined by taking the larger of each. For
  // example, a request of 2 buffers of 1000 bytes against the default 3 of 65536 asks for 3 of
  // 65536.
  want.cBuffers = std::max(props->cBuffers, count);
  want.cbBuffer = std::max(props->cbBuffer, size);
  want.cbAlign = std::max(props->cbAlign, 1);
  want.cbPrefix = std::max(props->cbPrefix, 0);
  AllocatorProperties got;
  HRESULT hr = allocator->SetProperties(want, &got);
  if (Failed(hr)) {
    return hr;
  }
  // The grant is checked against the filter's own count and size, not against the merged request,
  // so a smaller grant that still covers the filter is accepted.
  return got.cbBuffer >= size && got.cBuffers >= count ? S_OK : E_FAIL;
}

HRESULT CTransformOutputPin::CompleteConnect(Pin* receivePin) {
  HRESULT hr = OutputPin::CompleteConnect(receivePin);
  return Succeeded(hr) ? owner_->OnOutputConnected(mediaType_) : hr;
}

}  // namespace brisk
