#pragma once

#include <cstdint>
#include <vector>

#include "drivers/virtual/PlanarFrame.h"
#include "filters/colour/TiledFrameLayout.h"

namespace brisk {

// Lays a 4:2:0 picture out as the encoder's macroblock-tiled preview frame:
// luma tiles, then chroma tiles with U and V interleaved. The tiles of a
// half-filled last chroma tile row are packed as the layout describes; where
// that packing gives two picture columns one place, the left-hand one is
// kept.
class TiledFrameWriter {
 public:
  // The plain (not byte-swapped) layout. out must hold layout.RequiredBytes()
  // bytes; the frame must have the layout's size.
  void Write(const PlanarFrame& frame, const TiledFrameLayout& layout, uint8_t* out);

 private:
  std::vector<uint8_t> chromaRow_;
};

}  // namespace brisk
