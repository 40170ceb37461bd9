#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "graph/Interfaces.h"
#include "graph/Pin.h"
#include "graph/Unknown.h"

namespace brisk {

class FilterGraph;

enum class FilterState { kStopped = 0, kPaused = 1, kRunning = 2 };

struct FilterDescription {
  std::string name;
  FilterGraph* graph = nullptr;
};

// The base of every filter: its pins, its state and clock, and the graph it
// belongs to. State changes take the filter lock. The default steps are the
// framework's: Pause from Stopped makes every connected pin active, Run
// from Stopped pauses first and then tells every connected pin to run, Stop
// makes every connected pin inactive.
class BaseFilter : public Unknown {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A86895-0AD4-11CE-B03A-0020AF0BA770}");

  explicit BaseFilter(const Guid& clsid) : clsid_(clsid) {}
  void* QueryInterface(const Guid& iid) override;

  virtual int GetPinCount() = 0;
  // Pin n, or nullptr.
  virtual Pin* GetPin(int n) = 0;
  // The pin named exactly name, or nullptr.
  Pin* FindPin(const std::string& name);

  virtual HRESULT Stop();
  virtual HRESULT Pause();
  virtual HRESULT Run(REFERENCE_TIME start);
  // S_OK, or a success code such as VFW_S_CANT_CUE or VFW_S_STATE_INTERMEDIATE.
  virtual HRESULT GetState(uint32_t timeoutMs, FilterState* state);
  virtual HRESULT SetSyncSource(std::shared_ptr<IReferenceClock> clock);
  std::shared_ptr<IReferenceClock> GetSyncSource() const;
  virtual HRESULT JoinFilterGraph(FilterGraph* graph, const std::string& name);
  virtual HRESULT QueryFilterInfo(FilterDescription* info);
  Guid GetClassID() const { return clsid_; }
  // True for filters at the end of a stream (renderers, writers): the graph
  // waits for their end of stream before it reports the stream complete.
  virtual bool IsRenderer() const { return false; }

  FilterState state() const { return state_; }
  REFERENCE_TIME startTime() const { return start_.load(); }
  FilterGraph* graph() const { return graph_; }
  const std::string& name() const { return name_; }
  std::recursive_mutex& filterLock() { return lock_; }
  // Reports an event to the graph; E_UNEXPECTED outside a graph.
  HRESULT NotifyEvent(int32_t code, intptr_t param1, intptr_t param2);
  // The stream time now (clock time minus the start time), 0 without a clock.
  REFERENCE_TIME StreamTime() const;

 protected:
  mutable std::recursive_mutex lock_;
  std::atomic<FilterState> state_{FilterState::kStopped};
  std::atomic<REFERENCE_TIME> start_{0};
  // The clock has its own lock: streaming threads read it while the filter
  // lock may be held by a state change that waits for them.
  mutable std::mutex clockLock_;
  std::shared_ptr<IReferenceClock> clock_;
  FilterGraph* graph_ = nullptr;
  std::atomic<IMediaEventSink*> sink_{nullptr};
  std::string name_;
  Guid clsid_;
};

}  // namespace brisk
