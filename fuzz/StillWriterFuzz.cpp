// Packed bitmaps, as a still source hands them over, into the BMP and JPEG
// writers: whatever the header says, nothing is read past the buffer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "media/ImageWriters.h"

using namespace brisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so the sanitizer sees any read past its end.
  const std::vector<uint8_t> bitmap(data, data + size);
  const std::string folder = fuzz::WorkFolder();
  WriteBmp(folder + "/still.bmp", bitmap.data(), bitmap.size());
  std::string error;
  const int quality = size > 0 ? data[0] % 101 : 90;
  const bool written =
      WriteJpeg(bitmap.data(), bitmap.size(), quality, folder + "/still.jpg", &error);
  fuzz::Check(written == error.empty());
  return 0;
}
