#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "device/FilterClassRegistry.h"
#include "device/FilterInfo.h"
#include "device/GraphFilter.h"

namespace brisk {

class CaptureGraph;

// Every filter the capture layer uses, by numeric id: the fixed rows and,
// for devices and codecs that come in several makes, the alternatives in
// order of preference.
class FilterCatalogue {
 public:
  explicit FilterCatalogue(FilterClassRegistry& classes = FilterClassRegistry::Instance())
      : classes_(classes) {}

  // Fills both tables once.
  void BuildCatalogue();

  // The fixed row of id, created and added to graph; null for an unknown id
  // or when the filter cannot be made.
  GraphFilter* CreateById(CaptureGraph* graph, int id);
  // The first alternative of id that can be made; null when none can.
  GraphFilter* CreateFirstAlternative(CaptureGraph* graph, int id);
  // Creates the row's filter (by category and name, or by class id),
  // wrapped in its registry class, and adds it to the graph under its label.
  GraphFilter* CreateFilter(CaptureGraph* graph, const FilterInfo& row);

  const FilterInfo* Find(int id) const;
  const std::vector<std::pair<int, FilterInfo>>& alternatives() const { return alternatives_; }

 private:
  void AddFixed(int id, const char* label, const char* guid, const char* friendlyName = "");
  void AddAlternative(int id, const Guid& category, const char* label, const std::string& name);

  FilterClassRegistry& classes_;
  std::map<int, FilterInfo> fixed_;
  std::vector<std::pair<int, FilterInfo>> alternatives_;
};

}  // namespace brisk
