#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "graph/Interfaces.h"
#include "graph/MediaType.h"
#include "graph/Result.h"
#include "graph/Unknown.h"

namespace brisk {

class BaseFilter;

enum class PinDirection { kInput, kOutput };

// A connection point of a filter. The output pin drives a connection: the
// graph calls Connect on it with the input pin, the output pin agrees a media
// type and calls ReceiveConnection on the input pin, then both complete the
// connection. Either end may refuse at CheckConnect, CheckMediaType or
// CompleteConnect; a refused connection leaves both ends unconnected.
//
// Pins belong to their filter and live as long as it does; they share the
// filter's lock for connection work.
class Pin : public Unknown {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A86891-0AD4-11CE-B03A-0020AF0BA770}");

  Pin(BaseFilter* filter, std::recursive_mutex& lock, std::string name, PinDirection direction);
  void* QueryInterface(const Guid& iid) override;

  const std::string& name() const { return name_; }
  PinDirection direction() const { return direction_; }
  BaseFilter* filter() const { return filter_; }
  Pin* ConnectedTo() const;
  bool IsConnected() const { return ConnectedTo() != nullptr; }
  // The connection's media type; VFW_E_NOT_CONNECTED when unconnected.
  HRESULT ConnectionMediaType(MediaType* out) const;
  const MediaType& mediaType() const { return mediaType_; }
  // The pin category (capture, preview) of a capture pin; null otherwise.
  virtual Guid Category() const { return kGuidNull; }

  // Output pin: connect to receivePin with mt (null or partial: try types).
  virtual HRESULT Connect(Pin* receivePin, const MediaType* mt);
  // Input pin: accept a connection from connector with mt.
  virtual HRESULT ReceiveConnection(Pin* connector, const MediaType& mt);
  // Breaks this end of the connection only; the graph breaks both ends.
  virtual HRESULT Disconnect();
  // S_OK when the pin would accept mt now.
  virtual HRESULT QueryAccept(const MediaType& mt);

  // Types this pin offers, from position 0; VFW_S_NO_MORE_ITEMS past the end,
  // E_INVALIDARG below 0.
  virtual HRESULT GetMediaType(int position, MediaType* out);
  virtual HRESULT CheckMediaType(const MediaType& mt) = 0;
  virtual HRESULT SetMediaType(const MediaType& mt);
  virtual HRESULT CheckConnect(Pin* pin);
  virtual HRESULT CompleteConnect(Pin* receivePin);
  virtual HRESULT BreakConnect();

  // Told by the filter on state changes.
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }
  virtual HRESULT Run(REFERENCE_TIME start);

  // Stream notifications arriving at an input pin from upstream.
  virtual HRESULT EndOfStream() { return S_OK; }
  virtual HRESULT BeginFlush() { return S_OK; }
  virtual HRESULT EndFlush() { return S_OK; }
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

 protected:
  bool IsFilterStopped() const;
  HRESULT AttemptConnection(Pin* receivePin, const MediaType& mt);
  // Tries the types that source offers, filtered by partial.
  HRESULT TryMediaTypes(Pin* receivePin, const MediaType* partial, Pin* source);

  BaseFilter* filter_;
  std::recursive_mutex& lock_;
  std::string name_;
  PinDirection direction_;
  // Read without the lock: streaming threads ask for it on every sample
  // while a state change may hold the filter lock.
  std::atomic<Pin*> connected_{nullptr};
  MediaType mediaType_;
  REFERENCE_TIME segmentStart_ = 0;
  REFERENCE_TIME segmentStop_ = 0;
  double segmentRate_ = 1.0;
};

}  // namespace brisk
