#pragma once

#include <cstddef>
#include <cstdint>

#include "graph/MediaType.h"

namespace brisk {

// The stream media type of a file from its first bytes: MPEG-1 system,
// MPEG-2 program or transport, AVI, WAVE, MPEG audio, Windows Media audio,
// elementary MPEG video. Anything else is MEDIATYPE_Stream with a null
// subtype. Only the content counts, never the file name.
MediaType ProbeStreamType(const uint8_t* data, size_t size);

}  // namespace brisk
