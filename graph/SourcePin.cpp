#include "graph/SourcePin.h"

#include <chrono>

#include "graph/BaseFilter.h"

namespace brisk {

SourcePin::SourcePin(BaseFilter* filter, std::recursive_mutex& lock, std::string name)
    : OutputPin(filter, lock, std::move(name)) {}

SourcePin::~SourcePin() {
  Join();
}

HRESULT SourcePin::Active() {
  HRESULT hr = OutputPin::Active();
  if (Failed(hr)) {
    return hr;
  }
  Join();
  stop_ = false;
  thread_ = std::thread([this] { ThreadMain(); });
  return S_OK;
}

HRESULT SourcePin::Inactive() {
  {
    std::lock_guard lock(waitLock_);
    stop_ = true;
  }
  wake_.notify_all();
  // Decommitting first releases a thread blocked on a buffer.
  HRESULT hr = OutputPin::Inactive();
  Join();
  return hr;
}

void SourcePin::Join() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

bool SourcePin::WaitUnlessStopped(int64_t ms) {
  std::unique_lock lock(waitLock_);
  return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void SourcePin::ThreadMain() {
  OnThreadStart();
  while (!stop_) {
    SamplePtr sample;
    if (Failed(GetDeliveryBuffer(&sample, nullptr, nullptr))) {
      break;  // decommitted: the pin is going inactive
    }
    HRESULT hr = FillBuffer(sample.get());
    if (stop_) {
      break;
    }
    if (hr == S_OK) {
      hr = Deliver(sample);
      sample.reset();
      // A downstream that stops taking data (S_FALSE) or fails ends the run.
      if (hr != S_OK) {
        // A downstream filter that is stopping answers with one of these.
        if (Failed(hr) && hr != VFW_E_WRONG_STATE && hr != VFW_E_NOT_CONNECTED &&
            hr != VFW_E_NOT_COMMITTED) {
          filter_->NotifyEvent(EC_ERRORABORT, hr, 0);
        }
        break;
      }
    } else if (hr == S_FALSE) {
      sample.reset();
      DeliverEndOfStream();
      break;
    } else {
      sample.reset();
      DeliverEndOfStream();
      filter_->NotifyEvent(EC_ERRORABORT, hr, 0);
      break;
    }
  }
  OnThreadEnd();
}

}  // namespace brisk
