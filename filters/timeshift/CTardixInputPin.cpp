/*
 * Accepts an MPEG stream from an upstream filter and passes each received block first to the dump
 * pin, then writes its bytes into the owner's ring. A connection needs a ready ring and an
 * upstream filter that exposes IKsPropertySet. The owner keeps that interface to choose a stream
 * format, and BreakConnect clears that state again. Receive and EndOfStream run under the owner's
 * receive lock. End of stream and flushes go on to the dump pin only while it is connected.
 */
#include "filters/timeshift/CTardixInputPin.h"

#include "filters/timeshift/CTardixDumpPin.h"
#include "filters/timeshift/CTardixFilter.h"
#include "graph/MediaGuids.h"

namespace brisk {

CTardixInputPin::CTardixInputPin(CTardixFilter* filter)
    : InputPin(filter, filter->filterLock(), "Mpeg In"), owner_(filter) {}

HRESULT CTardixInputPin::CheckMediaType(const MediaType& mt) {
  // Only the major type is checked, so any subtype of MEDIATYPE_Stream passes.
  return mt.majortype == MEDIATYPE_Stream ? S_OK : E_INVALIDARG;
}

HRESULT CTardixInputPin::CompleteConnect(Pin* receivePin) {
  if (!owner_->ring().IsReady()) {
    return E_OUTOFMEMORY;
  }
  // The mark is still set if the E_FAIL below is returned, so a BreakConnect that follows only
  // clears it and leaves the owner's property set, stream type and header index untouched.
  connecting_ = true;
  BaseFilter* upstream = receivePin != nullptr ? receivePin->filter() : nullptr;
  IKsPropertySet* set = upstream != nullptr ? Query<IKsPropertySet>(upstream) : nullptr;
  if (set == nullptr) {
    return E_FAIL;
  }
  connecting_ = false;
  // The mark is already cleared here, so a failure from this point on gets the full BreakConnect.
  // The owner receives a shared owner of the upstream filter together with the raw interface.
  owner_->HoldPropertySet(upstream->weak_from_this().lock(), set);
  HRESULT hr = owner_->SelectStreamFormat();
  if (Failed(hr)) {
    return hr;
  }
  return InputPin::CompleteConnect(receivePin);
}

HRESULT CTardixInputPin::BreakConnect() {
  if (connecting_) {
    // Our own CompleteConnect failed part way: only the mark goes.
    connecting_ = false;
    return S_OK;
  }
  owner_->HoldPropertySet(nullptr, nullptr);
  mediaType_ = MediaType{};
  owner_->ClearStreamType();
  owner_->SetHeaderIndex(0);
  return InputPin::BreakConnect();
}

HRESULT CTardixInputPin::Receive(const SamplePtr& sample) {
  std::lock_guard lock(owner_->receiveLock());
  HRESULT hr = InputPin::Receive(sample);
  // Any result other than S_OK from the base, success codes included, keeps the block from both
  // Dump and the ring.
  if (hr != S_OK) {
    return hr;
  }
  // Recording first: "Dump" gets every block, whatever the ring does.
  owner_->dumpPin()->Deliver(sample);
  uint8_t* data = nullptr;
  // A block whose pointer cannot be read has still gone to Dump; the ring skips it and no error is
  // reported.
  if (Failed(sample->GetPointer(&data))) {
    return S_OK;
  }
  owner_->ring().Write(data, sample->GetActualDataLength());
  return S_OK;
}

HRESULT CTardixInputPin::EndOfStream() {
  std::lock_guard lock(owner_->receiveLock());
  CTardixDumpPin* dump = owner_->dumpPin();
  return dump->IsConnected() ? dump->DeliverEndOfStream() : S_OK;
}

HRESULT CTardixInputPin::BeginFlush() {
  InputPin::BeginFlush();
  CTardixDumpPin* dump = owner_->dumpPin();
  return dump->IsConnected() ? dump->DeliverBeginFlush() : S_OK;
}

HRESULT CTardixInputPin::EndFlush() {
  InputPin::EndFlush();
  CTardixDumpPin* dump = owner_->dumpPin();
  return dump->IsConnected() ? dump->DeliverEndFlush() : S_OK;
}

}  // namespace brisk
