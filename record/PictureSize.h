#pragma once

#include <cstdint>
#include <string>

namespace brisk {

// The encoder's TV system ("TVEncodeFormat"): 1 for 576-line PAL; any other
// value counts as 480-line NTSC.
inline constexpr int kTvPal = 1;
inline constexpr int kTvNtsc = 0;

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Picture size of a size code under a stream mode and TV system. Code 2 is
// 352 wide at half height for an MPEG-1 stream and at full height otherwise;
// code 3 is always half height. False for an unknown code.
bool PictureSizeOf(uint8_t resolution, uint8_t stream, int tvEncodeFormat, PictureSize& out);

// The size as shown to the user, "720 X 576"; empty for an unknown code.
std::string PictureSizeText(uint8_t resolution, uint8_t stream, int tvEncodeFormat);

}  // namespace brisk
