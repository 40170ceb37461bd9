/*
 * Builds and drives a media pipeline: the graph holds its filters as shared pointers in order of
 * adding, joins their pins directly or by searching the graph's filters and registered classes,
 * starts and stops them on one reference clock, and queues their events for the application.
 * Connect and Render recurse through ConnectVia, RenderPin and TryThrough; registered candidates
 * are added by merit and removed again when the path through them fails. Pause, Run and Stop visit
 * filters downstream first, and Run derives the start time from the clock and the stream time
 * saved at the last pause. lock_ guards the filter list and clock choice, while eventLock_ guards
 * the event queue, the notify callback and the set of renderers that reported completion. Seeking,
 * window and video calls are forwarded to the filter found to implement them.
 */
#include "graph/FilterGraph.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "graph/MediaGuids.h"
#include "graph/ReferenceClock.h"

namespace brisk {
namespace {

// Streams start a little after Run so the first samples are not late.
constexpr REFERENCE_TIME kStartDelay = 20 * kUnitsPerMs;
// ConnectVia stops at a direct attempt once depth reaches this; each level inserts one filter, so
// at most four filters can sit between the two pins Connect joins.
constexpr int kMaxConnectDepth = 4;
// RenderPin refuses outright at this depth, so depths 0 to 5 each add one filter and a rendered
// chain holds at most six filters below the starting pin.
constexpr int kMaxRenderDepth = 6;
// CandidatesFor reads at most this many types from an output pin; an output pin that offers more
// types is matched on the first sixteen only.
constexpr int kMaxOfferedTypes = 16;

// Collects the unconnected pins of one direction as they stand now; null pins are skipped, and a
// pin connected later by the caller stays in the returned list.
std::vector<Pin*> FreePins(BaseFilter* filter, PinDirection direction) {
  std::vector<Pin*> pins;
  for (int i = 0, n = filter->GetPinCount(); i < n; ++i) {
    Pin* pin = filter->GetPin(i);
    if (pin != nullptr && pin->direction() == direction && !pin->IsConnected()) {
      pins.push_back(pin);
    }
  }
  return pins;
}

// The peer is read before this pin disconnects, because afterwards ConnectedTo no longer names it;
// both ends are cleared so neither pin keeps a stale partner.
void BreakBothEnds(Pin* pin) {
  if (Pin* peer = pin->ConnectedTo()) {
    peer->Disconnect();
  }
  pin->Disconnect();
}

}  // namespace

std::shared_ptr<FilterGraph> FilterGraph::Create(ClassRegistry& registry, Clock& clock) {
  return std::make_shared<FilterGraph>(registry, clock);
}

FilterGraph::FilterGraph(ClassRegistry& registry, Clock& clock)
    : registry_(registry), clock_(clock) {}

// The list is copied because RemoveFilter takes lock_ and erases from filters_; removal runs
// newest first, after Stop, since pins are only disconnected while stopped.
FilterGraph::~FilterGraph() {
  Stop();
  std::vector<std::shared_ptr<BaseFilter>> filters;
  {
    std::lock_guard lock(lock_);
    filters = filters_;
  }
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
    RemoveFilter(it->get());
  }
}

// The static_casts return the address of each interface's own base subobject, which differs from
// this under multiple inheritance; unknown ids fall through to Unknown.
void* FilterGraph::QueryInterface(const Guid& iid) {
  if (iid == kIid) {
    return this;
  }
  if (iid == IMediaEventSink::kIid) {
    return static_cast<IMediaEventSink*>(this);
  }
  if (iid == IMediaSeeking::kIid) {
    return static_cast<IMediaSeeking*>(this);
  }
  if (iid == IVideoWindow::kIid) {
    return static_cast<IVideoWindow*>(this);
  }
  if (iid == IBasicVideo::kIid) {
    return static_cast<IBasicVideo*>(this);
  }
  return Unknown::QueryInterface(iid);
}

// ---------------------------------------------------------------- filters

HRESULT FilterGraph::AddFilter(const std::shared_ptr<BaseFilter>& filter, const std::string& name) {
  if (!filter) {
    return E_POINTER;
  }
  // Filters take their own lock when told of the graph, and may ask the
  // graph for its filters under it: the graph's lock is never held across a
  // call into a filter.
  std::string unique = name.empty() ? std::string("Filter") : name;
  HRESULT result = S_OK;
  std::shared_ptr<IReferenceClock> clock;
  {
    std::lock_guard lock(lock_);
    if (std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) {
      return E_INVALIDARG;
    }
    // lock_ is recursive, so FindFilterByName can lock it again here; for a taken name "Video" the
    // loop tries "Video 0001", then "Video 0002", and so on, and reports VFW_S_DUPLICATE_NAME.
    for (int n = 1; FindFilterByName(unique); ++n) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, " %04d", n % 10000);
      unique = (name.empty() ? std::string("Filter") : name) + suffix;
      result = VFW_S_DUPLICATE_NAME;
    }
    // The clock is copied under the lock so the filter can be given it after the lock is released.
    clock = refClock_;
  }
  // The filter joins the graph before it enters filters_, so a refused join leaves the graph
  // unchanged.
  HRESULT hr = filter->JoinFilterGraph(this, unique);
  if (Failed(hr)) {
    return hr;
  }
  if (clock) {
    filter->SetSyncSource(clock);
  }
  std::lock_guard lock(lock_);
  filters_.push_back(filter);
  return result;
}

HRESULT FilterGraph::RemoveFilter(BaseFilter* filter) {
  // keep holds the filter alive until this method returns, even after it leaves filters_; a filter
  // not in the graph gives VFW_E_NOT_FOUND.
  std::shared_ptr<BaseFilter> keep = SharedFilter(filter);
  if (!keep) {
    return VFW_E_NOT_FOUND;
  }
  // Pins can only be disconnected while stopped.
  if (state_ != FilterState::kStopped) {
    Stop();
  }
  // Every pin loses both ends of its connection, so no filter left in the graph still points at
  // this one.
  for (int i = 0, n = filter->GetPinCount(); i < n; ++i) {
    if (Pin* pin = filter->GetPin(i)) {
      BreakBothEnds(pin);
    }
  }
  // The filter drops the graph's clock and the graph itself before it leaves the list.
  filter->SetSyncSource(nullptr);
  filter->JoinFilterGraph(nullptr, std::string());
  {
    std::lock_guard lock(lock_);
    filters_.erase(std::find(filters_.begin(), filters_.end(), keep));
    // EnsureClock builds refClock_ sharing ownership with its filter; equal owners mean the clock
    // belongs to the removed filter, so it is dropped and chosen anew at the next start.
    if (refClock_ && !refClock_.owner_before(keep) && !keep.owner_before(refClock_)) {
      refClock_.reset();
      clockChosen_ = false;
    }
  }
  std::lock_guard events(eventLock_);
  // A stale entry would otherwise count toward the completion of a later run.
  completed_.erase(filter);
  return S_OK;
}

std::shared_ptr<BaseFilter> FilterGraph::FindFilterByName(const std::string& name) const {
  std::lock_guard lock(lock_);
  for (const auto& f : filters_) {
    if (f->name() == name) {
      return f;
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<BaseFilter>> FilterGraph::EnumFilters() const {
  std::lock_guard lock(lock_);
  return {filters_.rbegin(), filters_.rend()};
}

std::shared_ptr<BaseFilter> FilterGraph::SharedFilter(BaseFilter* filter) const {
  std::lock_guard lock(lock_);
  for (const auto& f : filters_) {
    if (f.get() == filter) {
      return f;
    }
  }
  return nullptr;
}

HRESULT FilterGraph::AddFilterByClass(const Guid& clsid, const std::string& name,
                                      std::shared_ptr<BaseFilter>* out) {
  std::shared_ptr<BaseFilter> filter;
  HRESULT hr = registry_.Create(clsid, &filter);
  if (Failed(hr)) {
    return hr;
  }
  hr = AddFilter(filter, name);
  if (Succeeded(hr) && out != nullptr) {
    *out = filter;
  }
  return hr;
}

HRESULT FilterGraph::AddSourceFilter(const std::string& path, const std::string& name,
                                     std::shared_ptr<BaseFilter>* out) {
  std::shared_ptr<BaseFilter> source;
  HRESULT hr = registry_.Create(CLSID_AsyncReader, &source);
  if (Failed(hr)) {
    return hr;
  }
  // The file is loaded before the source is added, so a missing interface or a failed load leaves
  // nothing in the graph.
  IFileSourceFilter* file = Query<IFileSourceFilter>(source);
  if (file == nullptr) {
    return E_NOINTERFACE;
  }
  hr = file->Load(path, nullptr);
  if (Failed(hr)) {
    return hr;
  }
  // Without a name the source is listed under its path.
  hr = AddFilter(source, name.empty() ? path : name);
  if (Succeeded(hr) && out != nullptr) {
    *out = source;
  }
  return hr;
}

// ------------------------------------------------------------ connections

HRESULT FilterGraph::ConnectDirect(Pin* out, Pin* in, const MediaType* mt) {
  if (out == nullptr || in == nullptr) {
    return E_POINTER;
  }
  // Both filters must be in the graph before the pins are asked to connect; otherwise the result
  // is VFW_E_NOT_IN_GRAPH.
  if (!SharedFilter(out->filter()) || !SharedFilter(in->filter())) {
    return VFW_E_NOT_IN_GRAPH;
  }
  if (out->direction() != PinDirection::kOutput || in->direction() != PinDirection::kInput) {
    return VFW_E_INVALID_DIRECTION;
  }
  return out->Connect(in, mt);
}

std::vector<ClassEntry> FilterGraph::CandidatesFor(Pin* out) {
  std::vector<MediaType> offered;
  // Types are read by index until the pin returns anything but S_OK, which includes S_FALSE at the
  // end of its list.
  for (int i = 0; i < kMaxOfferedTypes; ++i) {
    MediaType mt;
    if (out->GetMediaType(i, &mt) != S_OK) {
      break;
    }
    offered.push_back(mt);
  }
  // A pin that offers no type accepts every registered type; a null major or subtype in the
  // registration acts as a wildcard, so {video, null} matches any video subtype.
  auto accepts = [&](const RegisteredMediaType& t) {
    if (offered.empty()) {
      return true;
    }
    return std::any_of(offered.begin(), offered.end(), [&](const MediaType& mt) {
      return (t.major.IsNull() || t.major == mt.majortype) &&
             (t.sub.IsNull() || t.sub == mt.subtype);
    });
  };
  std::vector<ClassEntry> candidates;
  for (ClassEntry& entry : registry_.FiltersByMerit()) {
    // Filters of "unlikely" merit and below are never picked automatically.
    if (entry.merit <= MERIT_UNLIKELY || entry.clsid == out->filter()->GetClassID()) {
      continue;
    }
    // A class with no registered pins is always a candidate; otherwise one input pin with no
    // listed types or an accepted type is enough.
    bool match = entry.pins.empty();
    for (const RegisteredPin& pin : entry.pins) {
      if (!pin.output &&
          (pin.types.empty() || std::any_of(pin.types.begin(), pin.types.end(), accepts))) {
        match = true;
      }
    }
    if (match) {
      candidates.push_back(std::move(entry));
    }
  }
  return candidates;
}

HRESULT FilterGraph::TryThrough(Pin* out, Pin* in, BaseFilter* filter, int depth) {
  // Each free input is tried in turn; when the rest of the path fails, the link from out is broken
  // and the next input is tried.
  for (Pin* input : FreePins(filter, PinDirection::kInput)) {
    if (Failed(ConnectDirect(out, input, nullptr))) {
      continue;
    }
    HRESULT hr = E_FAIL;
    if (in != nullptr) {
      for (Pin* output : FreePins(filter, PinDirection::kOutput)) {
        // Recursion goes through ConnectVia, so each free output may itself reach in through
        // further filters, one level deeper.
        hr = ConnectVia(output, in, depth + 1);
        if (Succeeded(hr)) {
          return S_OK;
        }
      }
    } else {
      std::vector<Pin*> outputs = FreePins(filter, PinDirection::kOutput);
      if (outputs.empty()) {
        return S_OK;  // a renderer
      }
      int rendered = 0;
      for (Pin* output : outputs) {
        HRESULT sub = RenderPin(output, depth + 1);
        if (Succeeded(sub)) {
          ++rendered;
        }
      }
      // All outputs rendered gives S_OK; some gives VFW_S_PARTIAL_RENDER, which callers treat as
      // success and so end their search.
      if (rendered == static_cast<int>(outputs.size())) {
        return S_OK;
      }
      if (rendered > 0) {
        return VFW_S_PARTIAL_RENDER;
      }
    }
    // Only out's link is broken here; the caller then tries another filter or returns the failure
    // below.
    BreakBothEnds(out);
  }
  return in != nullptr ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::ConnectVia(Pin* out, Pin* in, int depth) {
  HRESULT hr = ConnectDirect(out, in, nullptr);
  // A direct link is always tried first, even at the depth limit, where its result is returned as
  // is.
  if (Succeeded(hr) || depth >= kMaxConnectDepth) {
    return hr;
  }
  // Filters already in the graph first, then registered ones by merit.
  for (const auto& filter : EnumFilters()) {
    if (filter.get() != out->filter() && filter.get() != in->filter() &&
        Succeeded(TryThrough(out, in, filter.get(), depth))) {
      return S_OK;
    }
  }
  for (const ClassEntry& entry : CandidatesFor(out)) {
    std::shared_ptr<BaseFilter> filter;
    // A registered class is added under its registry name, with a numbered suffix if that name is
    // taken.
    if (Failed(AddFilterByClass(entry.clsid, entry.name, &filter))) {
      continue;
    }
    if (Succeeded(TryThrough(out, in, filter.get(), depth))) {
      return S_OK;
    }
    // A candidate that led nowhere is removed again, breaking every link it had made.
    RemoveFilter(filter.get());
  }
  return VFW_E_CANNOT_CONNECT;
}

HRESULT FilterGraph::Connect(Pin* out, Pin* in) {
  if (out == nullptr || in == nullptr) {
    return E_POINTER;
  }
  if (out->IsConnected() || in->IsConnected()) {
    return VFW_E_ALREADY_CONNECTED;
  }
  return ConnectVia(out, in, 0);
}

HRESULT FilterGraph::RenderPin(Pin* out, int depth) {
  // Unlike ConnectVia, nothing is tried at the limit, not even filters already in the graph.
  if (depth >= kMaxRenderDepth) {
    return VFW_E_CANNOT_RENDER;
  }
  for (const auto& filter : EnumFilters()) {
    if (filter.get() == out->filter()) {
      continue;
    }
    // in is null, so TryThrough renders the chosen filter's outputs instead of reaching a given
    // pin.
    HRESULT hr = TryThrough(out, nullptr, filter.get(), depth);
    if (Succeeded(hr)) {
      return hr;
    }
  }
  for (const ClassEntry& entry : CandidatesFor(out)) {
    std::shared_ptr<BaseFilter> filter;
    if (Failed(AddFilterByClass(entry.clsid, entry.name, &filter))) {
      continue;
    }
    HRESULT hr = TryThrough(out, nullptr, filter.get(), depth);
    if (Succeeded(hr)) {
      return hr;
    }
    RemoveFilter(filter.get());
  }
  return VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::Render(Pin* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (out->direction() != PinDirection::kOutput) {
    return VFW_E_INVALID_DIRECTION;
  }
  if (out->IsConnected()) {
    return VFW_E_ALREADY_CONNECTED;
  }
  if (state_ != FilterState::kStopped) {
    return VFW_E_NOT_STOPPED;
  }
  // Render starts the recursion at depth 0 only after checking direction, connection and state,
  // which RenderPin itself does not check.
  return RenderPin(out, 0);
}

HRESULT FilterGraph::RenderFile(const std::string& path) {
  std::shared_ptr<BaseFilter> source;
  HRESULT hr = AddSourceFilter(path, path, &source);
  if (Failed(hr)) {
    return hr;
  }
  int rendered = 0;
  // Every free output of the new source is rendered separately; success on any one of them keeps
  // the source.
  for (Pin* pin : FreePins(source.get(), PinDirection::kOutput)) {
    if (Succeeded(Render(pin))) {
      ++rendered;
    }
  }
  // With no pin rendered the source is removed, leaving the graph as it was before the call.
  if (rendered == 0) {
    RemoveFilter(source.get());
    return VFW_E_CANNOT_RENDER;
  }
  return S_OK;
}

HRESULT FilterGraph::Disconnect(Pin* pin) {
  if (pin == nullptr) {
    return E_POINTER;
  }
  if (!SharedFilter(pin->filter())) {
    return VFW_E_NOT_IN_GRAPH;
  }
  // Only this pin's end is broken; the peer keeps its own record until it is disconnected too.
  return pin->Disconnect();
}

HRESULT FilterGraph::Reconnect(Pin* pin) {
  if (pin == nullptr) {
    return E_POINTER;
  }
  Pin* peer = pin->ConnectedTo();
  if (peer == nullptr) {
    return VFW_E_NOT_CONNECTED;
  }
  // The pin may be either end, so the two roles are sorted by direction before the link is broken.
  Pin* out = pin->direction() == PinDirection::kOutput ? pin : peer;
  Pin* in = pin->direction() == PinDirection::kOutput ? peer : pin;
  // A failed disconnect of the output returns at once and leaves both ends connected.
  HRESULT hr = out->Disconnect();
  if (Failed(hr)) {
    return hr;
  }
  in->Disconnect();
  // No type is given, so the pins agree on a media type anew.
  return ConnectDirect(out, in, nullptr);
}

// ---------------------------------------------------------------- control

std::vector<std::shared_ptr<BaseFilter>> FilterGraph::DownstreamFirst() const {
  // The list is copied so filters are asked for pins without lock_ held.
  std::vector<std::shared_ptr<BaseFilter>> pending;
  {
    std::lock_guard lock(lock_);
    pending = filters_;
  }
  std::vector<std::shared_ptr<BaseFilter>> ordered;
  auto placed = [&](BaseFilter* f) {
    return std::any_of(ordered.begin(), ordered.end(), [f](const auto& o) { return o.get() == f; });
  };
  // Each pass places the filters whose connected outputs lead only to placed filters; for source
  // to decoder to renderer, the passes place renderer, then decoder, then source.
  while (!pending.empty()) {
    bool progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      bool ready = true;
      BaseFilter* filter = it->get();
      for (int i = 0, n = filter->GetPinCount(); i < n && ready; ++i) {
        Pin* pin = filter->GetPin(i);
        if (pin == nullptr || pin->direction() != PinDirection::kOutput) {
          continue;
        }
        Pin* peer = pin->ConnectedTo();
        if (peer != nullptr && peer->filter() != filter && !placed(peer->filter()) &&
            SharedFilter(peer->filter())) {
          ready = false;
        }
      }
      if (ready) {
        ordered.push_back(*it);
        it = pending.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
    if (!progress) {  // a loop in the graph: take the rest as they are
      ordered.insert(ordered.end(), pending.begin(), pending.end());
      break;
    }
  }
  return ordered;
}

REFERENCE_TIME FilterGraph::ClockNow() const {
  std::shared_ptr<IReferenceClock> clock = GetSyncSource();
  REFERENCE_TIME now = 0;
  // Without a clock, or when it fails, the platform's monotonic milliseconds are scaled to clock
  // units.
  if (!clock || Failed(clock->GetTime(&now))) {
    now = static_cast<REFERENCE_TIME>(clock_.MonotonicMs()) * kUnitsPerMs;
  }
  return now;
}

void FilterGraph::EnsureClock() {
  std::shared_ptr<IReferenceClock> chosen;
  {
    std::lock_guard lock(lock_);
    // clockChosen_ stays set only after an application call to SetSyncSource, so a clock it chose,
    // even null, survives every start.
    if (clockChosen_) {
      return;
    }
    // The first filter that offers a clock, as the platform picks it.
    for (auto it = filters_.rbegin(); it != filters_.rend() && !chosen; ++it) {
      if (IReferenceClock* clock = Query<IReferenceClock>(*it)) {
        // The aliasing pointer shares ownership with the filter, keeping it alive while its clock
        // is in use and letting RemoveFilter recognise it.
        chosen = std::shared_ptr<IReferenceClock>(*it, clock);
      }
    }
    if (!chosen) {
      chosen = std::make_shared<SystemReferenceClock>(clock_);
    }
  }
  SetSyncSource(chosen);
  std::lock_guard lock(lock_);
  clockChosen_ = false;  // chosen anew at the next start, as filters change
}

// Every filter gets the same clock; the filters are called with lock_ released, on a copy of the
// list.
HRESULT FilterGraph::SetSyncSource(std::shared_ptr<IReferenceClock> clock) {
  std::vector<std::shared_ptr<BaseFilter>> filters;
  {
    std::lock_guard lock(lock_);
    refClock_ = clock;
    clockChosen_ = true;
    filters = filters_;
  }
  for (const auto& f : filters) {
    f->SetSyncSource(clock);
  }
  return S_OK;
}

std::shared_ptr<IReferenceClock> FilterGraph::GetSyncSource() const {
  std::lock_guard lock(lock_);
  return refClock_;
}

HRESULT FilterGraph::Pause() {
  // Pausing from stopped picks the clock and forgets completions of the last run; pausing from
  // running saves the stream time reached so Run can resume from it.
  const FilterState from = state_;
  if (from == FilterState::kPaused) {
    return S_OK;
  }
  if (from == FilterState::kStopped) {
    EnsureClock();
    std::lock_guard events(eventLock_);
    completed_.clear();
  } else {
    pausedStreamTime_ = ClockNow() - start_;
  }
  // Downstream filters pause first, so they are ready before their upstream filters send data.
  for (const auto& f : DownstreamFirst()) {
    HRESULT hr = f->Pause();
    if (Failed(hr)) {
      // A filter that fails to pause stops the whole graph, and its error is returned.
      Stop();
      return hr;
    }
  }
  state_ = FilterState::kPaused;
  return S_OK;
}

HRESULT FilterGraph::Run() {
  if (state_ == FilterState::kRunning) {
    return S_OK;
  }
  if (state_ == FilterState::kStopped) {
    HRESULT hr = Pause();
    if (Failed(hr)) {
      return hr;
    }
  }
  // start_ is set back by the saved stream time: paused at 5 s of stream with the clock at 100 s,
  // start_ is 95.02 s, so stream time resumes at 5 s after the delay.
  start_ = ClockNow() + kStartDelay - pausedStreamTime_;
  for (const auto& f : DownstreamFirst()) {
    HRESULT hr = f->Run(start_);
    if (Failed(hr)) {
      Stop();
      return hr;
    }
  }
  state_ = FilterState::kRunning;
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  // A running graph passes through pause, as the platform's does: filters
  // that wind their stream down when they leave the running state (the
  // time-shift filter drains the encoder into its recording) do so while
  // the filters below them still take data.
  if (state_ == FilterState::kRunning) {
    for (const auto& f : DownstreamFirst()) {
      f->Pause();  // a filter that cannot pause is stopped below all the same
    }
    state_ = FilterState::kPaused;
  }
  HRESULT result = S_OK;
  // Every filter is told to stop even after a failure; the first failure is returned, and the
  // saved stream time is cleared so the next Run starts from zero.
  for (const auto& f : DownstreamFirst()) {
    HRESULT hr = f->Stop();
    if (Failed(hr) && Succeeded(result)) {
      result = hr;
    }
  }
  state_ = FilterState::kStopped;
  pausedStreamTime_ = 0;
  return result;
}

HRESULT FilterGraph::GetState(uint32_t timeoutMs, FilterState* state) {
  if (state == nullptr) {
    return E_POINTER;
  }
  HRESULT result = S_OK;
  // A failed filter ends the call with its error; otherwise the first success other than S_OK, in
  // newest-first order, is returned with the graph's state.
  for (const auto& f : EnumFilters()) {
    FilterState s;
    HRESULT hr = f->GetState(timeoutMs, &s);
    if (Failed(hr)) {
      return hr;
    }
    if (hr != S_OK && result == S_OK) {
      result = hr;
    }
  }
  *state = state_;
  return result;
}

// ----------------------------------------------------------------- events

void FilterGraph::QueueEvent(const Event& event) {
  // The callback is copied under eventLock_ and run after releasing it, so it may call GetEvent,
  // which takes that non-recursive lock, without deadlock.
  std::function<void()> notify;
  {
    std::lock_guard lock(eventLock_);
    events_.push_back(event);
    notify = notify_;
  }
  // Wakes every thread blocked in GetEvent on this queue.
  eventArrived_.notify_all();
  if (notify) {
    notify();
  }
}

HRESULT FilterGraph::Notify(int32_t code, intptr_t param1, intptr_t param2) {
  if (code == EC_COMPLETE) {
    // The stream is complete once every renderer has said so.
    auto* from = reinterpret_cast<BaseFilter*>(param2);
    std::vector<std::shared_ptr<BaseFilter>> filters;
    {
      std::lock_guard lock(lock_);
      filters = filters_;
    }
    auto known = std::find_if(filters.begin(), filters.end(),
                              [from](const auto& f) { return f.get() == from; });
    // With two renderers, the first report is recorded and returns without an event; the second
    // finds both in completed_ and queues one.
    if (known != filters.end() && from->IsRenderer()) {
      bool all = true;
      {
        std::lock_guard lock(eventLock_);
        completed_.insert(from);
        for (const auto& f : filters) {
          if (f->IsRenderer() && !completed_.contains(f.get())) {
            all = false;
          }
        }
      }
      if (!all) {
        return S_OK;
      }
    }
    // The queued event carries param1 only; param2 is set to 0.
    QueueEvent({EC_COMPLETE, param1, 0});
    return S_OK;
  }
  QueueEvent({code, param1, param2});
  return S_OK;
}

HRESULT FilterGraph::GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2,
                              uint32_t timeoutMs) {
  if (code == nullptr || param1 == nullptr || param2 == nullptr) {
    return E_POINTER;
  }
  std::unique_lock lock(eventLock_);
  // The predicate guards against spurious wake-ups; a time-out with the queue still empty gives
  // E_ABORT, and events come out in the order queued.
  if (!eventArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return !events_.empty(); })) {
    return E_ABORT;
  }
  Event e = events_.front();
  events_.pop_front();
  *code = e.code;
  *param1 = e.param1;
  *param2 = e.param2;
  return S_OK;
}

void FilterGraph::SetNotify(std::function<void()> notify) {
  std::lock_guard lock(eventLock_);
  notify_ = std::move(notify);
}

HRESULT FilterGraph::WaitForCompletion(uint32_t timeoutMs, int32_t* code) {
  using Steady = std::chrono::steady_clock;
  // The deadline is fixed once, so time spent on other events counts: of 1000 ms, after 300 ms on
  // unrelated events the next wait is 700 ms.
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    int32_t c = 0;
    intptr_t p1 = 0;
    intptr_t p2 = 0;
    if (left.count() < 0 ||
        Failed(GetEvent(&c, &p1, &p2, static_cast<uint32_t>(std::max<int64_t>(0, left.count()))))) {
      return E_ABORT;
    }
    // Events other than these three are taken from the queue and dropped.
    if (c == EC_COMPLETE || c == EC_USERABORT || c == EC_ERRORABORT) {
      if (code != nullptr) {
        *code = c;
      }
      return S_OK;
    }
  }
}

// ------------------------------------------------------------- forwarding

template <class I>
I* FilterGraph::FindImplementer() const {
  // Interfaces are queried under lock_, which keeps filters_ stable during the walk.
  std::lock_guard lock(lock_);
  // Seeking goes to the filter nearest the source; the window calls to the
  // renderer added last.
  if constexpr (std::is_same_v<I, IMediaSeeking>) {
    // filters_ is in order of adding, so seeking goes to the oldest filter that implements it; the
    // other interfaces go to the newest.
    for (const auto& f : filters_) {
      if (I* found = Query<I>(f)) {
        return found;
      }
    }
  } else {
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
      if (I* found = Query<I>(*it)) {
        return found;
      }
    }
  }
  return nullptr;
}

// Each forwarded call returns E_NOINTERFACE when no filter implements the interface; the do-while
// lets the macro stand as one statement.
#define BRISK_FORWARD(Interface, call)                       \
  do {                                                       \
    Interface* target = FindImplementer<Interface>();        \
    return target != nullptr ? target->call : E_NOINTERFACE; \
  } while (false)

HRESULT FilterGraph::GetCapabilities(uint32_t* caps) {
  BRISK_FORWARD(IMediaSeeking, GetCapabilities(caps));
}
HRESULT FilterGraph::IsFormatSupported(const Guid& format) {
  BRISK_FORWARD(IMediaSeeking, IsFormatSupported(format));
}
HRESULT FilterGraph::GetTimeFormat(Guid* format) {
  BRISK_FORWARD(IMediaSeeking, GetTimeFormat(format));
}
HRESULT FilterGraph::SetTimeFormat(const Guid& format) {
  BRISK_FORWARD(IMediaSeeking, SetTimeFormat(format));
}
HRESULT FilterGraph::GetDuration(int64_t* duration) {
  BRISK_FORWARD(IMediaSeeking, GetDuration(duration));
}
HRESULT FilterGraph::GetStopPosition(int64_t* stop) {
  BRISK_FORWARD(IMediaSeeking, GetStopPosition(stop));
}
HRESULT FilterGraph::GetCurrentPosition(int64_t* current) {
  BRISK_FORWARD(IMediaSeeking, GetCurrentPosition(current));
}
HRESULT FilterGraph::GetRate(double* rate) {
  BRISK_FORWARD(IMediaSeeking, GetRate(rate));
}
HRESULT FilterGraph::SetRate(double rate) {
  BRISK_FORWARD(IMediaSeeking, SetRate(rate));
}

HRESULT FilterGraph::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                                  uint32_t stopFlags) {
  IMediaSeeking* target = FindImplementer<IMediaSeeking>();
  if (target == nullptr) {
    return E_NOINTERFACE;
  }
  // A new position restarts stream time: the graph pauses, the parser
  // flushes and starts a new segment, and a running graph runs on from it.
  const bool wasRunning = state_ == FilterState::kRunning;
  if (wasRunning) {
    Pause();
  }
  HRESULT hr = target->SetPositions(current, currentFlags, stop, stopFlags);
  // Only a change of current position resets stream time to zero and forgets completions, so
  // renderers must report completion again; a stop-only change keeps both.
  if ((currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) {
    pausedStreamTime_ = 0;
    std::lock_guard events(eventLock_);
    completed_.clear();
  }
  if (wasRunning) {
    Run();
  }
  return hr;
}

HRESULT FilterGraph::put_Owner(WindowHandle owner) {
  BRISK_FORWARD(IVideoWindow, put_Owner(owner));
}
HRESULT FilterGraph::get_Owner(WindowHandle* owner) {
  BRISK_FORWARD(IVideoWindow, get_Owner(owner));
}
HRESULT FilterGraph::put_WindowStyle(uint32_t style) {
  BRISK_FORWARD(IVideoWindow, put_WindowStyle(style));
}
HRESULT FilterGraph::get_WindowStyle(uint32_t* style) {
  BRISK_FORWARD(IVideoWindow, get_WindowStyle(style));
}
HRESULT FilterGraph::put_MessageDrain(WindowHandle drain) {
  BRISK_FORWARD(IVideoWindow, put_MessageDrain(drain));
}
HRESULT FilterGraph::put_Visible(bool visible) {
  BRISK_FORWARD(IVideoWindow, put_Visible(visible));
}
HRESULT FilterGraph::get_Visible(bool* visible) {
  BRISK_FORWARD(IVideoWindow, get_Visible(visible));
}
HRESULT FilterGraph::SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height) {
  BRISK_FORWARD(IVideoWindow, SetWindowPosition(left, top, width, height));
}
HRESULT FilterGraph::GetWindowPosition(int32_t* left, int32_t* top, int32_t* width,
                                       int32_t* height) {
  BRISK_FORWARD(IVideoWindow, GetWindowPosition(left, top, width, height));
}

HRESULT FilterGraph::get_SourceWidth(int32_t* width) {
  BRISK_FORWARD(IBasicVideo, get_SourceWidth(width));
}
HRESULT FilterGraph::get_SourceHeight(int32_t* height) {
  BRISK_FORWARD(IBasicVideo, get_SourceHeight(height));
}
HRESULT FilterGraph::get_DestinationWidth(int32_t* width) {
  BRISK_FORWARD(IBasicVideo, get_DestinationWidth(width));
}
HRESULT FilterGraph::get_DestinationHeight(int32_t* height) {
  BRISK_FORWARD(IBasicVideo, get_DestinationHeight(height));
}
HRESULT FilterGraph::SetDestinationPosition(int32_t left, int32_t top, int32_t width,
                                            int32_t height) {
  BRISK_FORWARD(IBasicVideo, SetDestinationPosition(left, top, width, height));
}
HRESULT FilterGraph::GetCurrentImage(int32_t* size, uint8_t* buffer) {
  BRISK_FORWARD(IBasicVideo, GetCurrentImage(size, buffer));
}

#undef BRISK_FORWARD

}  // namespace brisk
