/*
 * Turns the five control values into a luma lookup table, a Q12 chroma rotation-and-scale matrix
 * and a Q8 sharpening weight, and applies them in place to a 4:2:0 frame. Apply calls Prepare on
 * every frame, and Prepare only recomputes when the controls differ from the last set. Each stage
 * is skipped when its controls sit at their defaults, so a frame at default settings is not
 * touched.
 */
#include "drivers/virtual/PictureAdjust.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drivers/virtual/PictureControls.h"

namespace brisk {
namespace {

uint8_t Clamp8(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

void PictureAdjust::Prepare(const std::array<int32_t, 5>& controls) {
  // The first call always computes, since ready_ starts false; after that, identical controls
  // reuse the tables.
  if (ready_ && controls == prepared_) {
    return;
  }
  prepared_ = controls;
  ready_ = true;
  const auto& r = PictureControls::kRanges;
  const int32_t brightness = controls[0] - r[0].defaultValue;
  const double contrast = static_cast<double>(controls[1]) / r[1].defaultValue;
  // Hue -128 to 127 maps to about -pi to pi radians.
  const double hue = controls[2] * M_PI / 128.0;
  const double saturation = static_cast<double>(controls[3]) / r[3].defaultValue;
  lumaIdentity_ = brightness == 0 && controls[1] == r[1].defaultValue;
  chromaIdentity_ = controls[2] == r[2].defaultValue && controls[3] == r[3].defaultValue;
  // Sharpness 15 gives (15 - 8) * 256 / 7 = 256; sharpness 0 gives -292, which is clamped to -256.
  sharpen_ = std::clamp((controls[4] - r[4].defaultValue) * 256 / 7, -256, 256);
  identity_ = lumaIdentity_ && chromaIdentity_ && sharpen_ == 0;
  // Contrast scales around black level 16. Brightness 124 against the default 114 adds 7.5, which
  // lround turns into +8 at default contrast.
  for (int y = 0; y < 256; ++y) {
    luma_[static_cast<size_t>(y)] =
        Clamp8(static_cast<int32_t>(std::lround((y - 16) * contrast + 16 + brightness * 0.75)));
  }
  // Hue rotation times saturation in Q12, where 4096 is 1.0: hue 0 with saturation 66 gives the
  // identity 4096, 0, 0, 4096.
  uu_ = static_cast<int32_t>(std::lround(std::cos(hue) * saturation * 4096));
  uv_ = static_cast<int32_t>(std::lround(-std::sin(hue) * saturation * 4096));
  vu_ = static_cast<int32_t>(std::lround(std::sin(hue) * saturation * 4096));
  vv_ = uu_;
}

void PictureAdjust::Apply(const std::array<int32_t, 5>& controls, const PlanarFrame& frame) {
  Prepare(controls);
  if (identity_) {
    return;
  }
  const int w = frame.width;
  if (sharpen_ != 0) {
    row_.resize(static_cast<size_t>(w));
  }
  for (int y = 0; y < frame.height; ++y) {
    uint8_t* line = frame.plane[0] + y * frame.stride[0];
    if (sharpen_ != 0 && w > 2) {
      // Works from a copy of the row, so each output uses the unsharpened neighbours; the first
      // and last pixels keep their values.
      std::memcpy(row_.data(), line, static_cast<size_t>(w));
      for (int x = 1; x < w - 1; ++x) {
        const int32_t c = row_[static_cast<size_t>(x)];
        const int32_t edge =
            2 * c - row_[static_cast<size_t>(x - 1)] - row_[static_cast<size_t>(x + 1)];
        // With sharpen_ at 256 this adds half the edge; at -256 it gives about (left + right) / 2,
        // which softens.
        line[x] = Clamp8(c + ((edge * sharpen_) >> 9));
      }
    }
    if (!lumaIdentity_) {
      for (int x = 0; x < w; ++x) {
        line[x] = luma_[line[x]];
      }
    }
  }
  if (chromaIdentity_) {
    return;
  }
  // The chroma planes are half size, so this runs height/2 rows of width/2 samples, centred on 128
  // before the matrix.
  for (int y = 0; y < frame.height / 2; ++y) {
    uint8_t* u = frame.plane[1] + y * frame.stride[1];
    uint8_t* v = frame.plane[2] + y * frame.stride[2];
    for (int x = 0; x < w / 2; ++x) {
      const int32_t cu = u[x] - 128;
      const int32_t cv = v[x] - 128;
      u[x] = Clamp8(128 + ((cu * uu_ + cv * uv_) >> 12));
      v[x] = Clamp8(128 + ((cu * vu_ + cv * vv_) >> 12));
    }
  }
}

}  // namespace brisk
