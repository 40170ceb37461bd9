#pragma once

#include <string>

namespace brisk::bench {

// Records seconds of the virtual box's test card with its tone in the DVD
// format (MPEG-2 program stream, 720 x 576) to name in the temporary folder,
// as the box's encoder makes it; the path, or empty on failure. A file made
// by an earlier run of the same length is used again.
std::string RecordBoxClip(const std::string& name, int seconds);

}  // namespace brisk::bench
