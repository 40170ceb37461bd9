/*
 * Picks crossbar input indexes for each video and audio role from the pin count. It then routes a
 * role's input to output 0 for video or output 1 for audio through the filter's IAMCrossbar.
 */
#include "device/CrossbarFilter.h"

#include "graph/DeviceInterfaces.h"

namespace brisk {

CrossbarMap CrossbarMap::ForPinCount(size_t pins) {
  CrossbarMap m;
  // Video roles 0-2 map to inputs 2, 0, 1 and audio roles 0-1 to inputs 4, 3. With five pins or
  // fewer, role 0 is absent.
  if (pins > 5) {
    m.video = {2, 0, 1};
    m.audio = {4, 3, -1};
  } else {
    m.video = {-1, 0, 1};
    m.audio = {-1, 2, -1};
  }
  return m;
}

bool CrossbarFilter::OnCreated() {
  map_ = CrossbarMap::ForPinCount(pins().size());
  return true;
}

bool CrossbarFilter::Route(int32_t input, int32_t output) {
  auto* crossbar = filter() != nullptr ? Query<IAMCrossbar>(filter()) : nullptr;
  if (crossbar == nullptr) {
    return false;
  }
  int32_t outputs = 0;
  int32_t inputs = 0;
  // An absent role's -1 fails the range check, so nothing is routed.
  if (Failed(crossbar->get_PinCounts(&outputs, &inputs)) || input < 0 || input >= inputs ||
      output < 0 || output >= outputs) {
    return false;
  }
  // IAMCrossbar::Route takes the output first, the reverse of this method's argument order.
  return Succeeded(crossbar->Route(output, input));
}

bool CrossbarFilter::RouteVideo(int role) {
  return role >= 0 && role < 3 && Route(map_.video[static_cast<size_t>(role)], 0);
}

bool CrossbarFilter::RouteAudio(int role) {
  return role >= 0 && role < 3 && Route(map_.audio[static_cast<size_t>(role)], 1);
}

}  // namespace brisk
