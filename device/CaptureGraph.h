#pragma once

#include <list>
#include <memory>
#include <string>

#include "device/GraphFilter.h"
#include "graph/ClassRegistry.h"
#include "graph/FilterGraph.h"
#include "platform/Clock.h"

namespace brisk {

// The graph holder of the capture layer: the filter graph and the filters
// this layer put into it (newest first), with pin-by-pin connection and the
// video window.
class CaptureGraph {
 public:
  enum State { kStopped = 0, kRunning = 1, kPaused = 2 };

  explicit CaptureGraph(ClassRegistry& registry = ClassRegistry::Instance(),
                        Clock& clock = SystemClock());
  ~CaptureGraph();
  CaptureGraph(const CaptureGraph&) = delete;
  CaptureGraph& operator=(const CaptureGraph&) = delete;

  // Creates the filter graph; a failure goes to the debug text.
  bool Make();
  // 0 stop, 1 run, 2 pause; E_FAIL for another value, E_POINTER before Make.
  HRESULT SetState(int state);
  HRESULT Run();
  HRESULT StopGraph();
  int runningState() const { return runningState_; }

  // Takes the filter, adds it to the graph under label (a duplicate name is
  // fine) and links it in; null when the graph refuses it.
  GraphFilter* AddFilter(std::unique_ptr<GraphFilter> filter, const std::string& label);
  // Unlinks the filter, disconnects its pins, takes it out of the graph and
  // destroys it.
  void RemoveFilter(GraphFilter* filter);
  HRESULT ConnectPins(GraphPin* out, GraphPin* in);
  // Picks the named pins, or the first free output / input.
  HRESULT ConnectFilters(GraphFilter* up, GraphFilter* down, const std::string& outName = "",
                         const std::string& inName = "");
  // Disconnects a pin and its peer, stopping the graph and retrying while the
  // graph refuses (200 tries, 200 ms apart).
  HRESULT DisconnectPin(GraphPin* pin);
  void DisconnectAll();
  // Disconnects every pin of one filter.
  void DisconnectFilter(GraphFilter* filter);
  // Stop, hide and detach the video window, remove every filter.
  void Teardown();

  HRESULT SetOwner(WindowHandle owner);
  HRESULT SetStyle(uint32_t style);
  HRESULT SetMessageDrain(WindowHandle drain);
  HRESULT SetVisible(bool visible);
  // Given as left, top, right, bottom; the window takes left, top, width, height.
  HRESULT SetPosition(int32_t left, int32_t top, int32_t right, int32_t bottom);
  HRESULT GetPosition(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

  FilterGraph* graph() const { return graph_.get(); }
  ClassRegistry& registry() const { return registry_; }
  Clock& clock() const { return clock_; }
  const std::list<std::unique_ptr<GraphFilter>>& filters() const { return filters_; }

 private:
  ClassRegistry& registry_;
  Clock& clock_;
  std::shared_ptr<FilterGraph> graph_;
  int runningState_ = kStopped;
  std::list<std::unique_ptr<GraphFilter>> filters_;  // newest first
};

}  // namespace brisk
