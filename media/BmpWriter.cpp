/*
 * Writes a packed bitmap as a BMP file by putting a 14-byte file header in front of the bitmap
 * bytes, which are written unchanged. A file that cannot be written in full is removed.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "media/ImageWriters.h"
#include "media/PackedBitmap.h"

namespace brisk {
namespace {

void PutLe(uint8_t* p, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    p[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

}  // namespace

bool WriteBmp(const std::string& path, const uint8_t* bitmap, size_t length) {
  PackedBitmap b;
  // The limit keeps length + 14 within the 32-bit file size field.
  if (!ReadPackedBitmap(bitmap, length, &b) || length > 0xFFFFFFFFu - 14) {
    return false;
  }
  uint8_t header[14] = {'B', 'M'};
  PutLe(header + 2, static_cast<uint32_t>(length + 14), 4);
  // Offset to the pixels: the file header, the bitmap header and 4 bytes per colour table entry. A
  // 40-byte header with 256 entries gives 1078.
  PutLe(header + 10, 14 + b.headerSize + 4 * b.colourEntries, 4);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
            std::fwrite(bitmap, 1, length, file) == length;
  // fclose runs even after a failed write, and its own result counts too.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // no half-written still
  }
  return ok;
}

}  // namespace brisk
