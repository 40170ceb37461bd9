/*
 * Converts a packed bitmap (header, colour table, pixels) into top-down rows of 8-bit red, green
 * and blue triples. BitmapToRgbRows parses the bitmap with ReadPackedBitmap and rejects any bit
 * depth other than 1, 4, 8, 16, 24 or 32. It decides the 16-bit layout once with Is555, then
 * converts each row with ConvertRow, reading the bitmap's rows from the last one up.
 */
#include <algorithm>
#include <cstring>

#include "media/ImageWriters.h"
#include "media/PackedBitmap.h"

namespace brisk {
namespace {

uint8_t Expand5(uint32_t v) {
  if (v == 0) {
    return 0;
  }
  // Worked values: 0 gives 0, 31 gives 255 and 16 gives 136; values 1 to 30 map to 8v + 8.
  return v == 31 ? 255 : static_cast<uint8_t>(8 * v + 8);
}

uint16_t Word(const uint8_t* p) {
  // Little-endian: p[0] is the low byte.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// 5-5-5 when the top bit of sampled pixels all agree with the first pixel's,
// else 5-6-5. Samples are counted in pixels from the start of the pixel data
// and kept inside it (small images would reach past the end).
bool Is555(const PackedBitmap& b) {
  const size_t words = b.rowBytes / 2 * static_cast<size_t>(b.height);
  const uint64_t w = static_cast<uint64_t>(b.width);
  const uint64_t h = static_cast<uint64_t>(b.height);
  const bool first = (Word(b.pixels) & 0x8000) != 0;
  for (uint64_t i = 1; i < 20; ++i) {
    // Sample i lies i/20 of the way along a row plus i/20 of the pixel count. For example, width
    // 100 and height 50 give 255 for i = 1 and 510 for i = 2.
    const uint64_t at = std::min<uint64_t>(i * w / 20 + i * w * h / 20, words - 1);
    if (((Word(b.pixels + 2 * at) & 0x8000) != 0) != first) {
      return false;
    }
  }
  return true;
}

void ConvertRow(const PackedBitmap& b, const uint8_t* row, bool is555, uint8_t* out) {
  const int w = b.width;
  auto put = [&out](uint8_t r, uint8_t g, uint8_t bl) {
    *out++ = r;
    *out++ = g;
    *out++ = bl;
  };
  auto fromTable = [&](uint32_t index) {
    // Colour table entries are 4 bytes in blue, green, red, reserved order, so red is c[2].
    const uint8_t* c = b.colours + 4 * index;  // blue, green, red, reserved
    put(c[2], c[1], c[0]);
  };
  switch (b.bitCount) {
    case 1:
      for (int x = 0; x < w; ++x) {
        // The most significant bit is the leftmost pixel: x = 0 reads bit 7 of row[0], and x = 9
        // reads bit 6 of row[1].
        fromTable((row[x / 8] >> (7 - x % 8)) & 1);
      }
      break;
    case 4:
      for (int x = 0; x < w; ++x) {
        // High nibble first: even x takes the top 4 bits.
        fromTable(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
      }
      break;
    case 8:
      for (int x = 0; x < w; ++x) {
        fromTable(row[x]);
      }
      break;
    case 16:
      for (int x = 0; x < w; ++x) {
        const uint32_t p = Word(row + 2 * x);
        if (is555) {
          put(Expand5((p >> 10) & 31), Expand5((p >> 5) & 31), Expand5(p & 31));
        } else {
          // In 5-6-5 only the top 5 of the 6 green bits are kept, so green comes from bits 6 to
          // 10.
          put(Expand5((p >> 11) & 31), Expand5((p >> 6) & 31), Expand5(p & 31));
        }
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x) {
        // Stored as blue, green, red and written out as red, green, blue; in the 32-bit case the
        // fourth byte is skipped.
        put(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      }
      break;
    case 32:
      for (int x = 0; x < w; ++x) {
        put(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool BitmapToRgbRows(const uint8_t* bitmap, size_t length, std::vector<uint8_t>* rgb, int* width,
                     int* height) {
  PackedBitmap b;
  if (!ReadPackedBitmap(bitmap, length, &b)) {
    return false;
  }
  switch (b.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  const bool is555 = b.bitCount == 16 && Is555(b);
  const size_t outRow = size_t{3} * static_cast<size_t>(b.width);
  // Three bytes per pixel with no row padding: a 10 x 4 image gives 120 bytes.
  rgb->resize(outRow * static_cast<size_t>(b.height));
  for (int y = 0; y < b.height; ++y) {
    // Output row 0 is the top row: the bitmap's last row.
    const uint8_t* row = b.pixels + b.rowBytes * static_cast<size_t>(b.height - 1 - y);
    ConvertRow(b, row, is555, rgb->data() + outRow * static_cast<size_t>(y));
  }
  *width = b.width;
  *height = b.height;
  return true;
}

}  // namespace brisk
