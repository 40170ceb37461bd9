#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/GraphPin.h"
#include "graph/BaseFilter.h"
#include "graph/Guid.h"

namespace brisk {

class CaptureGraph;

// One filter the capture layer put into the graph: the filter, the label it
// was added under, the friendly name it was found by, and its pins. The
// base of every class of the filter-class registry; device classes add
// their hardware operations.
class GraphFilter {
 public:
  explicit GraphFilter(CaptureGraph* graph) : graph_(graph) {}
  virtual ~GraphFilter() = default;
  GraphFilter(const GraphFilter&) = delete;
  GraphFilter& operator=(const GraphFilter&) = delete;

  // The pin named exactly name; device classes first map "Capture" and
  // "Preview" to their pins of those categories.
  virtual GraphPin* FindPin(const std::string& name);
  // Run once the filter is bound; false makes the object invalid.
  virtual bool OnCreated() { return true; }

  // Finds the index-th device of category matching name and binds it.
  bool BindDevice(const Guid& category, const std::string& name, int index);
  // Creates the filter by class id through the class registry.
  bool BindClass(const Guid& clsid);
  // Wraps an existing filter.
  bool BindFilter(std::shared_ptr<BaseFilter> filter);
  // Re-reads the pin list, keeping the peers of pins that remain.
  bool ReadPins();

  // The first pin of that direction without a peer, or null.
  GraphPin* FreePin(PinDirection direction);
  // The pin of the video type with that category, or null.
  GraphPin* PinOfCategory(const Guid& category);

  BaseFilter* filter() const { return filter_.get(); }
  const std::shared_ptr<BaseFilter>& sharedFilter() const { return filter_; }
  bool valid() const { return valid_; }
  const std::string& label() const { return label_; }
  void SetLabel(const std::string& label) { label_ = label.substr(0, 127); }
  const std::string& friendlyName() const { return friendlyName_; }
  CaptureGraph* graph() const { return graph_; }
  std::vector<std::unique_ptr<GraphPin>>& pins() { return pins_; }
  const std::vector<std::unique_ptr<GraphPin>>& pins() const { return pins_; }

 protected:
  CaptureGraph* graph_;
  std::shared_ptr<BaseFilter> filter_;
  bool valid_ = false;
  std::string label_;
  std::string friendlyName_;
  std::vector<std::unique_ptr<GraphPin>> pins_;
};

}  // namespace brisk
