#pragma once

#include <cstdint>

namespace brisk {

// The main view's shared command clock: answers true when the previous
// guarded command came less than ms ago, and counts this call as the
// latest command either way. The snapshot and the rate commands share it.
class CommandGuard {
 public:
  virtual ~CommandGuard() = default;
  virtual bool IsRepeatedCommand(uint32_t ms) = 0;
};

}  // namespace brisk
