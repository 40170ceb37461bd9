/*
 * Output pin that offers the filter's one stream media type and accepts a connection only while
 * the filter's input pin is connected. It asks its downstream allocator for the same buffer count
 * and size as the input pin's allocator, and clears its own media type before the base pin
 * disconnects.
 */
#include "filters/timeshift/CTardixDumpPin.h"

#include "filters/timeshift/CTardixFilter.h"
#include "filters/timeshift/CTardixInputPin.h"

namespace brisk {

CTardixDumpPin::CTardixDumpPin(CTardixFilter* filter)
    : OutputPin(filter, filter->filterLock(), "Dump"), owner_(filter) {}

HRESULT CTardixDumpPin::GetMediaType(int position, MediaType* out) {
  return owner_->StreamMediaType(position, out);
}

HRESULT CTardixDumpPin::CheckMediaType(const MediaType& /*mt*/) {
  return owner_->inputPin()->IsConnected() ? S_OK : E_INVALIDARG;
}

HRESULT CTardixDumpPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* /*props*/) {
  CTardixInputPin* input = owner_->inputPin();
  std::shared_ptr<Allocator> inputAllocator = input->allocator();
  if (!input->IsConnected() || !inputAllocator) {
    return E_UNEXPECTED;
  }
  AllocatorProperties wanted;
  HRESULT hr = inputAllocator->GetProperties(&wanted);
  if (Failed(hr)) {
    return hr;
  }
  AllocatorProperties granted;
  hr = allocator->SetProperties(wanted, &granted);
  if (Failed(hr)) {
    return hr;
  }
  // Fewer or smaller buffers than the input's count as failure, even when SetProperties itself
  // succeeded.
  return granted.cBuffers < wanted.cBuffers || granted.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
}

HRESULT CTardixDumpPin::BreakConnect() {
  mediaType_ = MediaType{};
  return OutputPin::BreakConnect();
}

}  // namespace brisk
