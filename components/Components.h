#pragma once

#include <cstdint>
#include <vector>

#include "graph/ClassRegistry.h"
#include "graph/DeviceEnumerator.h"

namespace brisk {

// Registers every outside component under its class id, friendly name and
// merit, with the media types of its pins, so graphs can create them by
// class id and Render can find the decoders and renderers.
void RegisterComponents(ClassRegistry& registry);

// Adds the MPEG-4 compressors to the video compressor category under their
// friendly names; returns the device ids (to remove them again).
std::vector<uint64_t> RegisterCompressorDevices(DeviceEnumerator& devices);

}  // namespace brisk
