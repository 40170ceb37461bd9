#pragma once

#include "graph/MediaType.h"

namespace brisk {

// What a played file holds, from the first type its source pin offers.
enum class StreamKind { kUnknown = 0, kAudioOnly = 1, kMpeg1 = 2, kMpeg2 = 3, kAvi = 4 };

// The kind of a source type: MPEG-1 system, video or video CD streams are
// MPEG-1; program and transport streams MPEG-2; AVI streams AVI; MPEG audio,
// WAVE and Windows Media audio streams, and PCM audio, audio only.
StreamKind StreamKindOf(const MediaType& type);

}  // namespace brisk
