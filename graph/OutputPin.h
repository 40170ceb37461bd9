#pragma once

#include <atomic>
#include <memory>

#include "graph/Pin.h"

namespace brisk {

// A push output pin. On connection it agrees an allocator with the input
// pin (the input's own first, else a memory allocator of ours) and asks
// DecideBufferSize for the sizes; Active commits it and Inactive decommits
// it, which also releases a thread blocked in GetDeliveryBuffer.
class OutputPin : public Pin {
 public:
  OutputPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name);

  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  // Sets the sizes on allocator; props holds the input pin's requirements.
  virtual HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props);

  HRESULT GetDeliveryBuffer(SamplePtr* out, const REFERENCE_TIME* start, const REFERENCE_TIME* stop,
                            uint32_t flags = 0);
  // VFW_E_NOT_CONNECTED when there is no peer to deliver to.
  HRESULT Deliver(const SamplePtr& sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  std::shared_ptr<Allocator> allocator() const;

 protected:
  virtual HRESULT DecideAllocator(IMemInputPin* input);

  mutable std::mutex allocatorLock_;
  std::shared_ptr<Allocator> allocator_;
  std::atomic<IMemInputPin*> input_{nullptr};
};

}  // namespace brisk
