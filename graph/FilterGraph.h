#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "graph/BaseFilter.h"
#include "graph/ClassRegistry.h"
#include "graph/Interfaces.h"
#include "platform/Clock.h"

namespace brisk {

// A filter graph: the filters of one media pipeline, their connections and
// their common state and clock. It also gathers the filters' events for the
// application and forwards the video-window, basic-video and seeking calls
// to the filter that implements them.
//
// Graph calls come from one application thread. Filters report events from
// any thread.
class FilterGraph final : public Unknown,
                          public IMediaEventSink,
                          public IMediaSeeking,
                          public IVideoWindow,
                          public IBasicVideo {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A8689F-0AD4-11CE-B03A-0020AF0BA770}");

  static std::shared_ptr<FilterGraph> Create(ClassRegistry& registry = ClassRegistry::Instance(),
                                             Clock& clock = SystemClock());
  FilterGraph(ClassRegistry& registry, Clock& clock);
  ~FilterGraph() override;
  void* QueryInterface(const Guid& iid) override;

  // --- Filters ---
  // S_OK, or VFW_S_DUPLICATE_NAME when the name was taken and the filter got
  // a unique variant of it ("name 0001").
  HRESULT AddFilter(const std::shared_ptr<BaseFilter>& filter, const std::string& name);
  // Disconnects every pin of the filter and takes it out of the graph.
  HRESULT RemoveFilter(BaseFilter* filter);
  std::shared_ptr<BaseFilter> FindFilterByName(const std::string& name) const;
  // Newest first, as the platform enumerates them.
  std::vector<std::shared_ptr<BaseFilter>> EnumFilters() const;
  std::shared_ptr<BaseFilter> SharedFilter(BaseFilter* filter) const;
  // Creates a registered class and adds it under name.
  HRESULT AddFilterByClass(const Guid& clsid, const std::string& name,
                           std::shared_ptr<BaseFilter>* out);
  // Adds the file source for path under name.
  HRESULT AddSourceFilter(const std::string& path, const std::string& name,
                          std::shared_ptr<BaseFilter>* out);

  // --- Connections (only while stopped) ---
  HRESULT ConnectDirect(Pin* out, Pin* in, const MediaType* mt);
  // Direct first, then through filters of the graph and registered filters.
  HRESULT Connect(Pin* out, Pin* in);
  // Breaks one end; VFW_E_NOT_STOPPED while the pin's filter runs.
  HRESULT Disconnect(Pin* pin);
  // Breaks and makes again the connection of pin, letting the types be
  // agreed anew.
  HRESULT Reconnect(Pin* pin);
  // Builds the rest of the chain from an output pin to renderers: S_OK, or
  // VFW_S_PARTIAL_RENDER when some streams found no renderer.
  HRESULT Render(Pin* out);
  HRESULT RenderFile(const std::string& path);

  // --- Control ---
  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();
  // The graph's state, with the first filter's special success (such as
  // VFW_S_CANT_CUE) when one gives it.
  HRESULT GetState(uint32_t timeoutMs, FilterState* state);
  FilterState state() const { return state_; }
  // Sets the clock of every filter; null means no clock.
  HRESULT SetSyncSource(std::shared_ptr<IReferenceClock> clock);
  std::shared_ptr<IReferenceClock> GetSyncSource() const;
  Clock& clock() const { return clock_; }

  // --- Events ---
  HRESULT Notify(int32_t code, intptr_t param1, intptr_t param2) override;
  // E_ABORT when nothing arrives within timeoutMs.
  HRESULT GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2, uint32_t timeoutMs);
  // Called from any thread whenever an event is queued (the application
  // posts itself a message there).
  void SetNotify(std::function<void()> notify);
  // Waits for EC_COMPLETE, EC_USERABORT or EC_ERRORABORT; E_ABORT on time-out.
  HRESULT WaitForCompletion(uint32_t timeoutMs, int32_t* code);

  // --- IMediaSeeking, forwarded to the first filter that seeks ---
  HRESULT GetCapabilities(uint32_t* caps) override;
  HRESULT IsFormatSupported(const Guid& format) override;
  HRESULT GetTimeFormat(Guid* format) override;
  HRESULT SetTimeFormat(const Guid& format) override;
  HRESULT GetDuration(int64_t* duration) override;
  HRESULT GetStopPosition(int64_t* stop) override;
  HRESULT GetCurrentPosition(int64_t* current) override;
  HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                       uint32_t stopFlags) override;
  HRESULT GetRate(double* rate) override;
  HRESULT SetRate(double rate) override;

  // --- IVideoWindow, forwarded to the video renderer ---
  HRESULT put_Owner(WindowHandle owner) override;
  HRESULT get_Owner(WindowHandle* owner) override;
  HRESULT put_WindowStyle(uint32_t style) override;
  HRESULT get_WindowStyle(uint32_t* style) override;
  HRESULT put_MessageDrain(WindowHandle drain) override;
  HRESULT put_Visible(bool visible) override;
  HRESULT get_Visible(bool* visible) override;
  HRESULT SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height) override;
  HRESULT GetWindowPosition(int32_t* left, int32_t* top, int32_t* width, int32_t* height) override;

  // --- IBasicVideo, forwarded to the video renderer ---
  HRESULT get_SourceWidth(int32_t* width) override;
  HRESULT get_SourceHeight(int32_t* height) override;
  HRESULT get_DestinationWidth(int32_t* width) override;
  HRESULT get_DestinationHeight(int32_t* height) override;
  HRESULT SetDestinationPosition(int32_t left, int32_t top, int32_t width, int32_t height) override;
  HRESULT GetCurrentImage(int32_t* size, uint8_t* buffer) override;

 private:
  struct Event {
    int32_t code;
    intptr_t param1;
    intptr_t param2;
  };

  // Filters ordered so that every filter comes before those upstream of it.
  std::vector<std::shared_ptr<BaseFilter>> DownstreamFirst() const;
  template <class I>
  I* FindImplementer() const;
  HRESULT ConnectVia(Pin* out, Pin* in, int depth);
  HRESULT RenderPin(Pin* out, int depth);
  // Tries to join out to a free input of filter; then, when in is given,
  // a free output of filter to in (else renders its outputs).
  HRESULT TryThrough(Pin* out, Pin* in, BaseFilter* filter, int depth);
  std::vector<ClassEntry> CandidatesFor(Pin* out);
  void QueueEvent(const Event& event);
  void EnsureClock();
  REFERENCE_TIME ClockNow() const;

  ClassRegistry& registry_;
  Clock& clock_;
  mutable std::recursive_mutex lock_;
  std::vector<std::shared_ptr<BaseFilter>> filters_;  // in order of adding
  std::atomic<FilterState> state_{FilterState::kStopped};
  std::shared_ptr<IReferenceClock> refClock_;
  bool clockChosen_ = false;
  REFERENCE_TIME start_ = 0;
  REFERENCE_TIME pausedStreamTime_ = 0;

  std::mutex eventLock_;
  std::condition_variable eventArrived_;
  std::deque<Event> events_;
  std::function<void()> notify_;
  std::set<BaseFilter*> completed_;
};

}  // namespace brisk
