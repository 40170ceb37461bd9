/*
 * Checks a packed bitmap's header against the buffer length and records where its colour table and
 * rows start. The writers can then read every row without further bounds checks.
 */
#include "media/PackedBitmap.h"

#include <cstring>

namespace brisk {
namespace {

template <class T>
T ReadLe(const uint8_t* p) {
  // memcpy avoids unaligned reads; the value comes out in the machine's byte order.
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Bigger than any picture a capture card or a file of ours gives.
constexpr int64_t kMaxSide = 1 << 15;

}  // namespace

uint32_t ColourEntriesFor(uint16_t bitCount) {
  return bitCount >= 1 && bitCount <= 8 ? 1u << bitCount : 0;
}

bool ReadPackedBitmap(const uint8_t* data, size_t length, PackedBitmap* out) {
  if (data == nullptr || length < 40) {
    return false;
  }
  PackedBitmap b;
  b.headerSize = ReadLe<uint32_t>(data);
  b.width = ReadLe<int32_t>(data + 4);
  b.height = ReadLe<int32_t>(data + 8);
  b.bitCount = ReadLe<uint16_t>(data + 14);
  if (b.headerSize < 40 || b.headerSize > length || b.width <= 0 || b.height <= 0 ||
      b.width > kMaxSide || b.height > kMaxSide || b.bitCount == 0 || b.bitCount > 32) {
    return false;
  }
  b.colourEntries = ColourEntriesFor(b.bitCount);
  const size_t tableBytes = size_t{4} * b.colourEntries;
  // headerSize was already checked not to exceed length, so this subtraction cannot wrap.
  if (length - b.headerSize < tableBytes) {
    return false;
  }
  // Rows round up to whole 32-bit words. Width 3 at 24 bits is 72 bits, and (72 + 31) / 32 gives 3
  // words, 12 bytes.
  b.rowBytes = ((static_cast<size_t>(b.width) * b.bitCount + 31) / 32) * 4;
  b.colours = data + b.headerSize;
  b.pixels = b.colours + tableBytes;
  b.pixelBytes = length - b.headerSize - tableBytes;
  // Dividing instead of multiplying rowBytes by height avoids overflow. rowBytes is never 0
  // because width and bitCount are positive.
  if (b.pixelBytes / b.rowBytes < static_cast<size_t>(b.height)) {
    return false;  // the rows run past the buffer
  }
  *out = b;
  return true;
}

}  // namespace brisk
