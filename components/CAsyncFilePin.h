#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "graph/Pin.h"

namespace brisk {

class CAsyncFileSource;

// "Output" of the file source: the file seen through the pull interface.
// Aligned reads take their byte range from the sample's times (bytes
// times 10,000,000, the platform's convention); requests are served at
// once and wait in a queue for WaitForNext.
class CAsyncFilePin final : public Pin, public IAsyncReader {
 public:
  explicit CAsyncFilePin(CAsyncFileSource* source);
  void* QueryInterface(const Guid& iid) override;

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;

  HRESULT RequestAllocator(std::shared_ptr<Allocator> preferred, AllocatorProperties* props,
                           std::shared_ptr<Allocator>* actual) override;
  HRESULT Request(const SamplePtr& sample, uintptr_t user) override;
  HRESULT WaitForNext(uint32_t timeoutMs, SamplePtr* sample, uintptr_t* user) override;
  HRESULT SyncReadAligned(const SamplePtr& sample) override;
  HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) override;
  HRESULT Length(int64_t* total, int64_t* available) override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

 private:
  struct Done {
    SamplePtr sample;
    uintptr_t user;
    HRESULT result;
  };
  HRESULT ReadSample(MediaSample* sample);

  CAsyncFileSource* source_;
  std::mutex queueLock_;
  std::condition_variable queued_;
  std::deque<Done> done_;
  bool flushing_ = false;
};

}  // namespace brisk
