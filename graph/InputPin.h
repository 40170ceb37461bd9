#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "graph/Pin.h"

namespace brisk {

// A push input pin: upstream delivers samples through Receive. Receive here
// does the framework's checks (connected, not stopped, not flushing, an
// attached media type acceptable); derived pins call it first and do their
// work when it gives S_OK. Derived pins that must serialise Receive take
// receiveLock().
class InputPin : public Pin, public IMemInputPin {
 public:
  InputPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name);
  void* QueryInterface(const Guid& iid) override;

  HRESULT GetAllocator(std::shared_ptr<Allocator>* out) override;
  HRESULT NotifyAllocator(std::shared_ptr<Allocator> allocator, bool readOnly) override;
  HRESULT GetAllocatorRequirements(AllocatorProperties* props) override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT ReceiveCanBlock() override { return S_OK; }

  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT BreakConnect() override;
  HRESULT Inactive() override;
  HRESULT Active() override;

  std::shared_ptr<Allocator> allocator() const;
  bool IsFlushing() const { return flushing_; }
  bool readOnly() const { return readOnly_; }
  std::mutex& receiveLock() { return receiveLock_; }

 protected:
  // Checks shared by Receive and the stream notifications.
  HRESULT CheckStreaming();

  mutable std::mutex allocatorLock_;
  std::shared_ptr<Allocator> allocator_;
  bool readOnly_ = false;
  std::atomic<bool> flushing_{false};
  std::atomic<bool> runTimeError_{false};
  std::mutex receiveLock_;
};

}  // namespace brisk
