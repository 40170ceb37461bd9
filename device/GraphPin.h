#pragma once

#include <string>

#include "graph/Pin.h"

namespace brisk {

class GraphFilter;

// A pin of a filter the capture layer put into the graph, with the peer
// this layer connected it to (none when unconnected, or when the graph
// itself connected it to a filter it inserted).
struct GraphPin {
  Pin* pin = nullptr;
  GraphFilter* owner = nullptr;
  GraphPin* peer = nullptr;
  std::string name;  // at most 255 characters
};

}  // namespace brisk
