#pragma once

// Reads still files back with readers we did not write: libjpeg for JPEG,
// libavcodec's BMP decoder for BMP.

#include <cstdint>
#include <string>
#include <vector>

namespace brisk::test {

struct DecodedStill {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first, red, green, blue

  bool ok() const { return width > 0 && height > 0; }
  // Mean of the green channel over the bottom half (where the test
  // pictures have no moving box).
  int BottomGreen() const;
};

// By the extension: ".bmp" or ".jpg".
DecodedStill ReadStill(const std::string& path);

}  // namespace brisk::test
