#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "drivers/virtual/PlanarFrame.h"

namespace brisk {

// Applies the picture controls to a frame the way the box's video decoder
// does before the encoder sees it: brightness and contrast on luma, hue
// rotation and saturation on chroma, and horizontal sharpening (above the
// middle setting) or softening (below it). At the default settings the frame
// is left untouched.
class PictureAdjust {
 public:
  // controls: brightness, contrast, hue, saturation, sharpness.
  void Apply(const std::array<int32_t, 5>& controls, const PlanarFrame& frame);

 private:
  void Prepare(const std::array<int32_t, 5>& controls);

  std::array<int32_t, 5> prepared_{};
  bool ready_ = false;
  bool identity_ = true;
  bool lumaIdentity_ = true;
  bool chromaIdentity_ = true;
  std::array<uint8_t, 256> luma_{};
  int32_t uu_ = 4096, uv_ = 0, vu_ = 0, vv_ = 4096;  // chroma matrix, Q12
  int32_t sharpen_ = 0;                              // Q8, negative softens
  std::vector<uint8_t> row_;
};

}  // namespace brisk
