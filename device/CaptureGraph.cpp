/*
 * Owns a filter graph and the GraphFilter objects added to it, keeps a cached run state, and links
 * pins both in the graph and in the GraphPin peer fields. Make must succeed first; without a
 * graph, the other calls return E_POINTER or do nothing. Connecting records each pin's peer and
 * makes both owners re-read their pins; disconnecting undoes that, stopping the graph and retrying
 * while the graph refuses. Teardown, also run by the destructor, stops and hides the video window,
 * removes this layer's filters and then any others the graph holds, and drops the graph.
 */
#include "device/CaptureGraph.h"

#include "device/DebugText.h"

namespace brisk {
namespace {

// With 200 tries spaced 200 ms apart, one pin end can wait up to 40 s before its link is dropped
// anyway.
constexpr int kDisconnectTries = 200;
constexpr uint32_t kDisconnectPauseMs = 200;

}  // namespace

CaptureGraph::CaptureGraph(ClassRegistry& registry, Clock& clock)
    : registry_(registry), clock_(clock) {}

CaptureGraph::~CaptureGraph() {
  Teardown();
}

bool CaptureGraph::Make() {
  // Repeated calls keep the existing graph.
  if (graph_) {
    return true;
  }
  graph_ = FilterGraph::Create(registry_, clock_);
  if (!graph_) {
    DebugText::Instance().Printf("MakeGraph() fail : Cannot instantiate filtergraph");
    return false;
  }
  return true;
}

HRESULT CaptureGraph::SetState(int state) {
  if (!graph_) {
    return E_POINTER;
  }
  HRESULT hr = E_FAIL;
  switch (state) {
    case kStopped:
      hr = graph_->Stop();
      break;
    case kRunning:
      hr = graph_->Run();
      break;
    case kPaused:
      hr = graph_->Pause();
      break;
    default:
      return E_FAIL;
  }
  // The cached state moves only on success, so after a failed transition Run and StopGraph still
  // compare against the old state.
  if (Succeeded(hr)) {
    runningState_ = state;
  }
  return hr;
}

HRESULT CaptureGraph::Run() {
  // Skips the graph call when the cached state already matches, so a graph stopped by some other
  // means goes unnoticed here.
  return runningState_ == kRunning ? S_OK : SetState(kRunning);
}

HRESULT CaptureGraph::StopGraph() {
  return runningState_ == kStopped ? S_OK : SetState(kStopped);
}

GraphFilter* CaptureGraph::AddFilter(std::unique_ptr<GraphFilter> filter,
                                     const std::string& label) {
  // A filter without an underlying graph filter is refused. On any refusal the unique_ptr, and
  // with it the filter, is destroyed on return.
  if (!graph_ || !filter || filter->filter() == nullptr) {
    return nullptr;
  }
  HRESULT hr = graph_->AddFilter(filter->sharedFilter(), label);
  if (Failed(hr)) {
    return nullptr;
  }
  // Newest first, so Teardown and DisconnectAll visit filters in reverse order of addition.
  filters_.push_front(std::move(filter));
  return filters_.front().get();
}

void CaptureGraph::RemoveFilter(GraphFilter* filter) {
  auto it = std::find_if(filters_.begin(), filters_.end(),
                         [filter](const auto& f) { return f.get() == filter; });
  if (it == filters_.end()) {
    return;
  }
  // Ownership leaves the list before the pins are disconnected, and the filter is destroyed at the
  // end of this scope, after it has left the graph. A pointer not in the list is ignored.
  std::unique_ptr<GraphFilter> owned = std::move(*it);
  filters_.erase(it);
  DisconnectFilter(owned.get());
  if (graph_) {
    graph_->RemoveFilter(owned->filter());
  }
}

HRESULT CaptureGraph::ConnectPins(GraphPin* out, GraphPin* in) {
  if (out == nullptr || in == nullptr || !graph_) {
    return E_POINTER;
  }
  // Both ends must be free in this layer's bookkeeping, whatever the graph itself would accept.
  if (out->peer != nullptr || in->peer != nullptr) {
    return VFW_E_ALREADY_CONNECTED;
  }
  HRESULT hr = graph_->Connect(out->pin, in->pin);
  if (Failed(hr)) {
    return hr;
  }
  out->peer = in;
  in->peer = out;
  // Peers are recorded before the re-reads, since connecting can change a filter's pins.
  out->owner->ReadPins();
  in->owner->ReadPins();
  return hr;
}

HRESULT CaptureGraph::ConnectFilters(GraphFilter* up, GraphFilter* down, const std::string& outName,
                                     const std::string& inName) {
  if (up == nullptr || down == nullptr) {
    return E_POINTER;
  }
  GraphPin* out = outName.empty() ? up->FreePin(PinDirection::kOutput) : up->FindPin(outName);
  GraphPin* in = inName.empty() ? down->FreePin(PinDirection::kInput) : down->FindPin(inName);
  return ConnectPins(out, in);
}

HRESULT CaptureGraph::DisconnectPin(GraphPin* pin) {
  if (pin == nullptr || !graph_) {
    return E_POINTER;
  }
  if (pin->peer == nullptr) {
    // Connected by the graph to a filter it inserted: both ends directly.
    if (Pin* other = pin->pin->ConnectedTo()) {
      graph_->Stop();
      runningState_ = kStopped;
      other->Disconnect();
      pin->pin->Disconnect();
    }
    return S_OK;
  }
  GraphPin* peer = pin->peer;
  // Each end is tried separately. On each refusal the graph is stopped, both through the cached
  // state and directly, and tried again after 200 ms; after the last try the loop gives up.
  for (GraphPin* end : {pin, peer}) {
    for (int attempt = 0; attempt < kDisconnectTries; ++attempt) {
      HRESULT hr = graph_->Disconnect(end->pin);
      if (Succeeded(hr)) {
        break;
      }
      StopGraph();
      graph_->Stop();
      clock_.SleepMs(kDisconnectPauseMs);
    }
  }
  // The peer links are cleared even when the graph never let go, and S_OK is returned either way.
  pin->peer = nullptr;
  peer->peer = nullptr;
  pin->owner->ReadPins();
  // When a pin is joined to another pin of the same filter, that filter re-reads its pins only
  // once.
  if (peer->owner != pin->owner) {
    peer->owner->ReadPins();
  }
  return S_OK;
}

namespace {

// The first pin of filter still joined to something, or null. Looked up
// afresh each time: disconnecting makes filters re-read (and may change)
// their pins.
GraphPin* FirstJoinedPin(GraphFilter* filter) {
  for (auto& pin : filter->pins()) {
    if (pin->peer != nullptr || pin->pin->IsConnected()) {
      return pin.get();
    }
  }
  return nullptr;
}

}  // namespace

void CaptureGraph::DisconnectFilter(GraphFilter* filter) {
  // At most 256 rounds, so a filter whose pins keep showing as joined cannot loop forever.
  for (int guard = 0; guard < 256; ++guard) {
    GraphPin* pin = FirstJoinedPin(filter);
    if (pin == nullptr) {
      return;
    }
    DisconnectPin(pin);
    if (pin->pin->IsConnected()) {
      // The graph would not let go (a filter refusing to stop): forget the
      // links of this filter's pins rather than loop, so no peer keeps a
      // pointer to a pin that may go away.
      for (auto& each : filter->pins()) {
        if (each->peer != nullptr) {
          each->peer->peer = nullptr;
          each->peer = nullptr;
        }
      }
      return;
    }
  }
}

void CaptureGraph::DisconnectAll() {
  StopGraph();
  for (auto& filter : filters_) {
    DisconnectFilter(filter.get());
  }
}

void CaptureGraph::Teardown() {
  if (!graph_) {
    return;
  }
  StopGraph();
  graph_->Stop();
  graph_->put_Visible(false);
  graph_->put_Owner(0);
  // RemoveFilter shrinks the list each round, so this ends once every owned filter is gone.
  while (!filters_.empty()) {
    RemoveFilter(filters_.front().get());
  }
  // What remains are filters that reached the graph other than through AddFilter.
  for (const auto& filter : graph_->EnumFilters()) {
    graph_->RemoveFilter(filter.get());
  }
  graph_.reset();
  runningState_ = kStopped;
}

HRESULT CaptureGraph::SetOwner(WindowHandle owner) {
  return graph_ ? graph_->put_Owner(owner) : E_POINTER;
}

HRESULT CaptureGraph::SetStyle(uint32_t style) {
  return graph_ ? graph_->put_WindowStyle(style) : E_POINTER;
}

HRESULT CaptureGraph::SetMessageDrain(WindowHandle drain) {
  return graph_ ? graph_->put_MessageDrain(drain) : E_POINTER;
}

HRESULT CaptureGraph::SetVisible(bool visible) {
  return graph_ ? graph_->put_Visible(visible) : E_POINTER;
}

HRESULT CaptureGraph::SetPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Example: left 10, top 20, right 330, bottom 260 sets a 320 by 240 window at (10, 20).
  return graph_ ? graph_->SetWindowPosition(left, top, right - left, bottom - top) : E_POINTER;
}

HRESULT CaptureGraph::GetPosition(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (!graph_) {
    return E_POINTER;
  }
  int32_t width = 0;
  int32_t height = 0;
  HRESULT hr = graph_->GetWindowPosition(left, top, &width, &height);
  // right and bottom are left untouched on failure.
  if (Succeeded(hr)) {
    *right = *left + width;
    *bottom = *top + height;
  }
  return hr;
}

}  // namespace brisk
