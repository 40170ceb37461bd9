/*
 * Copies a 4:2:0 frame into the tiled preview layout. Each luma row goes out in 16-byte runs, one
 * per tile, at the layout's offsets. Each chroma row is first interleaved as U,V pairs into one
 * row, then written the same way.
 */
#include "drivers/virtual/TiledFrameWriter.h"

#include <cstring>

namespace brisk {

void TiledFrameWriter::Write(const PlanarFrame& frame, const TiledFrameLayout& layout,
                             uint8_t* out) {
  const auto width = static_cast<uint32_t>(frame.width);
  const auto height = static_cast<uint32_t>(frame.height);
  const uint32_t tiles = width / 16;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = frame.plane[0] + static_cast<size_t>(y) * frame.stride[0];
    for (uint32_t t = 0; t < tiles; ++t) {
      std::memcpy(out + layout.LumaOffset(16 * t, y), line + 16 * t, 16);
    }
  }
  // The row holds width/2 U,V pairs in width bytes; at width 720 that is 360 pairs, written as 45
  // tiles.
  chromaRow_.resize(width);
  for (uint32_t r = 0; r < height / 2; ++r) {
    const uint8_t* u = frame.plane[1] + static_cast<size_t>(r) * frame.stride[1];
    const uint8_t* v = frame.plane[2] + static_cast<size_t>(r) * frame.stride[2];
    for (uint32_t x = 0; x < width / 2; ++x) {
      chromaRow_[2 * x] = u[x];
      chromaRow_[2 * x + 1] = v[x];
    }
    // Right to left, so that the left half wins where two columns share a
    // place.
    for (uint32_t t = tiles; t-- > 0;) {
      std::memcpy(out + layout.ChromaOffset(16 * t, 2 * r), chromaRow_.data() + 16 * t, 16);
    }
  }
}

}  // namespace brisk
