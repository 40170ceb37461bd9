#pragma once

#include <string>

#include "graph/Guid.h"

namespace brisk {

// One catalogue row: a filter by class id (empty friendlyName), or a device
// category and the friendly name to look for in it.
struct FilterInfo {
  Guid guid;
  std::string friendlyName;
  std::string label;  // the name in the graph; the friendly name when empty
};

}  // namespace brisk
