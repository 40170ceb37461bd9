#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/GraphFilter.h"
#include "graph/Guid.h"

namespace brisk {

class CaptureGraph;

// One class of the capture layer's filter wrappers, matched by class id or
// by device category and friendly name ("CLASS_FILTER": any name).
struct FilterClassEntry {
  std::optional<Guid> clsid;
  std::optional<Guid> category;
  std::string name;
  std::function<std::unique_ptr<GraphFilter>(CaptureGraph*)> create;
  // Set by the last successful match: build by enumeration (true) or by
  // class id (false), and the name that matched.
  bool byName = false;
  std::string matchedName;
};

inline constexpr const char* kClassFilter = "CLASS_FILTER";

// The registry of wrapper classes, walked from the last registered entry to
// the first, so a specific entry of a category wins over its catch-all.
class FilterClassRegistry {
 public:
  // The program's registry with its fixed entries.
  static FilterClassRegistry& Instance();

  void Register(FilterClassEntry entry);
  // The first entry, newest first, for category and name; null for none.
  FilterClassEntry* MatchCategory(const Guid& category, const std::string& name);
  FilterClassEntry* MatchClass(const Guid& clsid);
  // In registration order.
  const std::vector<FilterClassEntry>& entries() const { return entries_; }

 private:
  std::vector<FilterClassEntry> entries_;
};

// Fills registry with the program's entries, in their registration order.
void RegisterDefaultFilterClasses(FilterClassRegistry& registry);

}  // namespace brisk
