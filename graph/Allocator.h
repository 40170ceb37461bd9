#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "graph/MediaSample.h"
#include "graph/Result.h"
#include "graph/Unknown.h"

namespace brisk {

struct AllocatorProperties {
  int32_t cBuffers = 0;
  int32_t cbBuffer = 0;
  int32_t cbAlign = 0;
  int32_t cbPrefix = 0;
  friend bool operator==(const AllocatorProperties&, const AllocatorProperties&) = default;
};

// A pool of samples shared by an output pin and the input pin it delivers to.
class Allocator : public Unknown {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A8689C-0AD4-11CE-B03A-0020AF0BA770}");
  void* QueryInterface(const Guid& iid) override {
    return iid == kIid ? this : Unknown::QueryInterface(iid);
  }

  // Asks for request; actual says what was granted. Refused while committed.
  virtual HRESULT SetProperties(const AllocatorProperties& request,
                                AllocatorProperties* actual) = 0;
  virtual HRESULT GetProperties(AllocatorProperties* out) const = 0;
  virtual HRESULT Commit() = 0;
  // Makes waiting and later GetBuffer calls fail; memory goes once every
  // sample is back.
  virtual HRESULT Decommit() = 0;
  // Blocks until a sample is free (flag kNoWait: VFW_E_TIMEOUT at once), or
  // fails with VFW_E_NOT_COMMITTED once decommitted. start and stop, when
  // given, are set on the sample.
  static constexpr uint32_t kNoWait = 1;
  virtual HRESULT GetBuffer(SamplePtr* out, const REFERENCE_TIME* start, const REFERENCE_TIME* stop,
                            uint32_t flags) = 0;
};

// The framework's memory allocator: cBuffers buffers of cbPrefix + cbBuffer
// bytes, each aligned to cbAlign (a power of two).
class MemoryAllocator final : public Allocator {
 public:
  static std::shared_ptr<MemoryAllocator> Create();

  HRESULT SetProperties(const AllocatorProperties& request, AllocatorProperties* actual) override;
  HRESULT GetProperties(AllocatorProperties* out) const override;
  HRESULT Commit() override;
  HRESULT Decommit() override;
  HRESULT GetBuffer(SamplePtr* out, const REFERENCE_TIME* start, const REFERENCE_TIME* stop,
                    uint32_t flags) override;

  // Samples currently handed out (for tests and diagnostics).
  int Outstanding() const;

 private:
  MemoryAllocator() = default;
  void Return(MediaSample* sample);

  mutable std::mutex mutex_;
  std::condition_variable freed_;
  AllocatorProperties props_;
  bool committed_ = false;
  std::vector<std::unique_ptr<MediaSample>> samples_;
  std::vector<MediaSample*> free_;
  std::unique_ptr<uint8_t[]> memory_;
  int outstanding_ = 0;
  bool releasePending_ = false;  // decommitted with samples still out
};

}  // namespace brisk
