/*
 * Supplies the default state machine and graph plumbing for filters, with pins reached only
 * through the subclass's GetPinCount and GetPin. Stop, Pause and Run take the recursive filter
 * lock and pass each change to every connected pin. Run reenters Pause under that lock. The clock
 * sits behind its own mutex and the event sink in an atomic, so streaming threads reach them
 * without the filter lock.
 */
#include "graph/BaseFilter.h"

#include "graph/FilterGraph.h"

namespace brisk {

void* BaseFilter::QueryInterface(const Guid& iid) {
  return iid == kIid ? this : Unknown::QueryInterface(iid);
}

Pin* BaseFilter::FindPin(const std::string& name) {
  for (int i = 0, n = GetPinCount(); i < n; ++i) {
    Pin* pin = GetPin(i);
    if (pin != nullptr && pin->name() == name) {
      return pin;
    }
  }
  return nullptr;
}

HRESULT BaseFilter::Stop() {
  std::lock_guard lock(lock_);
  HRESULT result = S_OK;
  // Every connected pin is made inactive even after one fails; the first failure is returned, and
  // the filter counts as stopped either way.
  if (state_ != FilterState::kStopped) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      Pin* pin = GetPin(i);
      if (pin != nullptr && pin->IsConnected()) {
        HRESULT hr = pin->Inactive();
        if (Failed(hr) && Succeeded(result)) {
          result = hr;
        }
      }
    }
  }
  state_ = FilterState::kStopped;
  return result;
}

HRESULT BaseFilter::Pause() {
  std::lock_guard lock(lock_);
  // Only a change from Stopped activates pins; Running to Paused just records the state. The first
  // pin that fails aborts the change and leaves the state unchanged.
  if (state_ == FilterState::kStopped) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      Pin* pin = GetPin(i);
      if (pin != nullptr && pin->IsConnected()) {
        HRESULT hr = pin->Active();
        if (Failed(hr)) {
          return hr;
        }
      }
    }
  }
  state_ = FilterState::kPaused;
  return S_OK;
}

HRESULT BaseFilter::Run(REFERENCE_TIME start) {
  std::lock_guard lock(lock_);
  // The start time is recorded before any step that can fail.
  start_ = start;
  if (state_ == FilterState::kStopped) {
    // The filter lock is recursive, so this nested Pause can take it again.
    HRESULT hr = Pause();
    if (Failed(hr)) {
      return hr;
    }
  }
  if (state_ != FilterState::kRunning) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      Pin* pin = GetPin(i);
      if (pin != nullptr && pin->IsConnected()) {
        HRESULT hr = pin->Run(start);
        if (Failed(hr)) {
          return hr;
        }
      }
    }
  }
  state_ = FilterState::kRunning;
  return S_OK;
}

// The timeout is ignored and the state is read without the lock; the answer is always S_OK.
HRESULT BaseFilter::GetState(uint32_t /*timeoutMs*/, FilterState* state) {
  if (state == nullptr) {
    return E_POINTER;
  }
  *state = state_;
  return S_OK;
}

HRESULT BaseFilter::SetSyncSource(std::shared_ptr<IReferenceClock> clock) {
  std::lock_guard lock(clockLock_);
  clock_ = std::move(clock);
  return S_OK;
}

std::shared_ptr<IReferenceClock> BaseFilter::GetSyncSource() const {
  std::lock_guard lock(clockLock_);
  return clock_;
}

HRESULT BaseFilter::JoinFilterGraph(FilterGraph* graph, const std::string& name) {
  std::lock_guard lock(lock_);
  graph_ = graph;
  // Leaving a graph, with a null graph, clears the sink and the name, so NotifyEvent then returns
  // E_UNEXPECTED.
  sink_ = graph != nullptr ? Query<IMediaEventSink>(graph) : nullptr;
  name_ = graph != nullptr ? name : std::string();
  return S_OK;
}

HRESULT BaseFilter::QueryFilterInfo(FilterDescription* info) {
  if (info == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  info->name = name_;
  info->graph = graph_;
  return S_OK;
}

HRESULT BaseFilter::NotifyEvent(int32_t code, intptr_t param1, intptr_t param2) {
  IMediaEventSink* sink = sink_.load();
  if (sink == nullptr) {
    return E_UNEXPECTED;
  }
  if (code == EC_COMPLETE) {
    // The graph counts completions per filter.
    param2 = reinterpret_cast<intptr_t>(this);
  }
  return sink->Notify(code, param1, param2);
}

REFERENCE_TIME BaseFilter::StreamTime() const {
  std::shared_ptr<IReferenceClock> clock = GetSyncSource();
  REFERENCE_TIME now = 0;
  if (!clock || Failed(clock->GetTime(&now))) {
    return 0;
  }
  // Example: clock time 5,000,000 with a start of 2,000,000 gives a stream time of 3,000,000.
  return now - start_.load();
}

}  // namespace brisk
