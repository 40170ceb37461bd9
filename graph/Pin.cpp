/*
 * Implements the connection handshake that both pin directions share. Connect on the output end
 * picks a media type and calls AttemptConnection. A fully specified type is used directly;
 * otherwise the receiving pin's offered types are tried, then this pin's, filtered by any partial
 * type. AttemptConnection checks locally, records the peer and type, then calls ReceiveConnection
 * on the input end. A failure at either end undoes both ends. The connection state is connected_,
 * which is atomic and read without the lock, and mediaType_; the two are reset together to null
 * and an empty type whenever a connection is refused or broken.
 */
#include "graph/Pin.h"

#include "graph/BaseFilter.h"

namespace brisk {

Pin::Pin(BaseFilter* filter, std::recursive_mutex& lock, std::string name, PinDirection direction)
    : filter_(filter), lock_(lock), name_(std::move(name)), direction_(direction) {}

void* Pin::QueryInterface(const Guid& iid) {
  return iid == kIid ? this : Unknown::QueryInterface(iid);
}

Pin* Pin::ConnectedTo() const {
  return connected_.load();
}

HRESULT Pin::ConnectionMediaType(MediaType* out) const {
  if (out == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (connected_ == nullptr) {
    *out = MediaType{};
    return VFW_E_NOT_CONNECTED;
  }
  *out = mediaType_;
  return S_OK;
}

bool Pin::IsFilterStopped() const {
  return filter_->state() == FilterState::kStopped;
}

HRESULT Pin::GetMediaType(int position, MediaType* /*out*/) {
  // The base offers no types: every non-negative position is past the end, so TryMediaTypes with
  // this pin as source tries nothing.
  return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT Pin::SetMediaType(const MediaType& mt) {
  mediaType_ = mt;
  return S_OK;
}

HRESULT Pin::CheckConnect(Pin* pin) {
  // Only opposite directions may connect; two outputs or two inputs are refused.
  return pin->direction() == direction_ ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT Pin::CompleteConnect(Pin* /*receivePin*/) {
  return S_OK;
}

HRESULT Pin::BreakConnect() {
  return S_OK;
}

HRESULT Pin::Run(REFERENCE_TIME /*start*/) {
  return S_OK;
}

HRESULT Pin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  segmentStart_ = start;
  segmentStop_ = stop;
  segmentRate_ = rate;
  return S_OK;
}

HRESULT Pin::QueryAccept(const MediaType& mt) {
  // Only an exact S_OK is accepted; any other success code from CheckMediaType also gives S_FALSE.
  return CheckMediaType(mt) == S_OK ? S_OK : S_FALSE;
}

HRESULT Pin::AttemptConnection(Pin* receivePin, const MediaType& mt) {
  HRESULT hr = CheckConnect(receivePin);
  if (Failed(hr)) {
    BreakConnect();
    return hr;
  }
  hr = CheckMediaType(mt);
  if (hr != S_OK) {
    BreakConnect();
    // A success code other than S_OK becomes a failure, so callers can test the result with
    // Failed.
    return Failed(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // The peer and type are set before ReceiveConnection, so this end already counts as connected
  // during the peer's call and in CompleteConnect.
  connected_ = receivePin;
  hr = SetMediaType(mt);
  if (Succeeded(hr)) {
    hr = receivePin->ReceiveConnection(this, mt);
    if (Succeeded(hr)) {
      hr = CompleteConnect(receivePin);
      if (Succeeded(hr)) {
        return S_OK;
      }
      // The input end accepted but this end's CompleteConnect failed, so the input end is
      // disconnected too.
      receivePin->Disconnect();
    }
  }
  BreakConnect();
  connected_ = nullptr;
  mediaType_ = MediaType{};
  return Failed(hr) ? hr : E_FAIL;
}

HRESULT Pin::TryMediaTypes(Pin* receivePin, const MediaType* partial, Pin* source) {
  // Stays VFW_E_NO_ACCEPTABLE_TYPES when no offered type passes the partial filter. Otherwise it
  // keeps the first attempt's error: if type 0 fails with E_FAIL and type 1 with
  // VFW_E_TYPE_NOT_ACCEPTED, E_FAIL is returned.
  HRESULT firstError = VFW_E_NO_ACCEPTABLE_TYPES;
  for (int i = 0;; ++i) {
    MediaType mt;
    HRESULT hr = source->GetMediaType(i, &mt);
    // Any result but S_OK ends the list, including VFW_S_NO_MORE_ITEMS and errors.
    if (hr != S_OK) {
      break;
    }
    if (partial != nullptr && !mt.MatchesPartial(*partial)) {
      continue;
    }
    hr = AttemptConnection(receivePin, mt);
    if (Succeeded(hr)) {
      return S_OK;
    }
    if (firstError == VFW_E_NO_ACCEPTABLE_TYPES) {
      firstError = hr;
    }
  }
  return firstError;
}

HRESULT Pin::Connect(Pin* receivePin, const MediaType* mt) {
  if (receivePin == nullptr) {
    return E_POINTER;
  }
  // Connection work runs on the graph's one thread and streaming threads
  // read the peer without the lock, so the output end takes no lock here:
  // holding it across the receiving filter's lock would order filter locks
  // by connection direction, which intelligent connect tries both ways.
  if (connected_ != nullptr) {
    return VFW_E_ALREADY_CONNECTED;
  }
  if (!IsFilterStopped()) {
    return VFW_E_NOT_STOPPED;
  }
  if (mt != nullptr && !mt->IsPartiallySpecified()) {
    return AttemptConnection(receivePin, *mt);
  }
  // The receiving pin's preferences first, then ours.
  HRESULT hr = TryMediaTypes(receivePin, mt, receivePin);
  if (Succeeded(hr)) {
    return hr;
  }
  HRESULT own = TryMediaTypes(receivePin, mt, this);
  // Worked example: the receiving pin's types all fail with E_FAIL and this pin offers none. Then
  // hr is E_FAIL and own is VFW_E_NO_ACCEPTABLE_TYPES, so E_FAIL is returned. The receiving pin's
  // error wins unless it only found no types.
  return Succeeded(own) ? own : (hr == VFW_E_NO_ACCEPTABLE_TYPES ? own : hr);
}

HRESULT Pin::ReceiveConnection(Pin* connector, const MediaType& mt) {
  if (connector == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (connected_ != nullptr) {
    return VFW_E_ALREADY_CONNECTED;
  }
  if (!IsFilterStopped()) {
    return VFW_E_NOT_STOPPED;
  }
  HRESULT hr = CheckConnect(connector);
  if (Succeeded(hr)) {
    hr = CheckMediaType(mt);
    if (hr == S_OK) {
      connected_ = connector;
      hr = SetMediaType(mt);
      if (Succeeded(hr)) {
        hr = CompleteConnect(connector);
        if (Succeeded(hr)) {
          return S_OK;
        }
      }
      // Reset here so that a refused connection leaves this end unconnected before BreakConnect
      // runs.
      connected_ = nullptr;
      mediaType_ = MediaType{};
    } else if (Succeeded(hr)) {
      hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
  }
  BreakConnect();
  return hr;
}

HRESULT Pin::Disconnect() {
  std::lock_guard lock(lock_);
  if (!IsFilterStopped()) {
    return VFW_E_NOT_STOPPED;
  }
  if (connected_ == nullptr) {
    // Disconnecting an unconnected pin is not an error; it returns S_FALSE.
    return S_FALSE;
  }
  // If BreakConnect fails, the peer and type are kept and this end stays connected.
  HRESULT hr = BreakConnect();
  if (Failed(hr)) {
    return hr;
  }
  connected_ = nullptr;
  mediaType_ = MediaType{};
  return S_OK;
}

}  // namespace brisk
