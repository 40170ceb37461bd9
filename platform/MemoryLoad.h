#pragma once

#include <string_view>

namespace brisk {

// The used share of physical memory in percent (0 to 100, rounded by adding
// 0.5): MemTotal against MemAvailable from /proc/meminfo. Kernels without
// MemAvailable count MemFree + Buffers + Cached as available. -1 when the
// figures cannot be read.
int SampleMemoryLoad();
int MemoryLoadFromText(std::string_view procMeminfo);

}  // namespace brisk
