#pragma once

#include "graph/Pin.h"
#include "graph/StreamControl.h"
#include "platform/ManualResetEvent.h"

namespace brisk {

class CTardixFilter;

// "Mpeg Out": the ring seen as an endless file through the pull interface.
// It never pushes. Reads wait for data until the stop event is set.
class CTardixOutputPin final : public Pin, public IAsyncReader {
 public:
  explicit CTardixOutputPin(CTardixFilter* filter);
  void* QueryInterface(const Guid& iid) override;

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT BreakConnect() override;
  HRESULT Inactive() override;
  // Only for a push peer: two buffers of 128 KiB.
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props);

  HRESULT RequestAllocator(std::shared_ptr<Allocator> preferred, AllocatorProperties* props,
                           std::shared_ptr<Allocator>* actual) override;
  HRESULT Request(const SamplePtr& sample, uintptr_t user) override;
  HRESULT WaitForNext(uint32_t timeoutMs, SamplePtr* sample, uintptr_t* user) override;
  HRESULT SyncReadAligned(const SamplePtr& sample) override;
  HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) override;
  HRESULT Length(int64_t* total, int64_t* available) override;
  // A flush frees a reader waiting for data, so a parser that stops first
  // is not held up by the starved read.
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

  StreamControl& streamControl() { return streamControl_; }
  ManualResetEvent& stopEvent() { return stopEvent_; }

 private:
  CTardixFilter* owner_;
  StreamControl streamControl_;
  ManualResetEvent stopEvent_;
};

}  // namespace brisk
