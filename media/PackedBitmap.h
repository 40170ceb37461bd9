#pragma once

#include <cstddef>
#include <cstdint>

namespace brisk {

// A packed device-independent bitmap as stills pass between the graphs and
// the writers: a 40-byte (or longer) information header, the colour table
// for 1, 4 and 8 bits per pixel, then the pixel rows, bottom row first, each
// padded to a multiple of 4 bytes.
struct PackedBitmap {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // rows; a negative height (top row first) is refused
  uint16_t bitCount = 0;
  uint32_t colourEntries = 0;  // 2^bitCount for 1 to 8 bits, else 0
  size_t rowBytes = 0;         // one padded row
  const uint8_t* colours = nullptr;
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;  // what the buffer holds from pixels on
};

// Reads the header of the bitmap in data (length bytes) and checks that
// everything the writers read lies inside the buffer: the header, the
// colour table and every row. False for a buffer too short for what its
// header says, or for sizes that are negative, zero or absurd.
bool ReadPackedBitmap(const uint8_t* data, size_t length, PackedBitmap* out);

// Colour entries of a bit count: 2^bitCount for 1 to 8 bits, else 0.
uint32_t ColourEntriesFor(uint16_t bitCount);

}  // namespace brisk
