#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brisk {

// The messages of a JPEG write that failed.
inline constexpr const char* kInvalidInputText = "Invalid input data";
inline constexpr const char* kInvalidBitCountText = "Invalid bitmap bit count";

// Writes a BMP file: the 14-byte file header, then the packed bitmap as it
// is. False when the bitmap is unreadable or the file cannot be written.
bool WriteBmp(const std::string& path, const uint8_t* bitmap, size_t length);

// Encodes the packed bitmap as a baseline JPEG of quality 0 to 100. True
// with error empty on success; else error says why ("Invalid input data",
// "Cannot open " + path, "Invalid bitmap bit count" or the library's own
// message) and no file is left behind.
bool WriteJpeg(const uint8_t* bitmap, size_t length, int quality, const std::string& path,
               std::string* error);

// The bitmap as RGB rows, top row first, 3 x width bytes each: colour-table
// bit counts 1, 4 and 8, 16 (5-5-5 or 5-6-5, decided by sampling the image),
// 24 and 32. False for another bit count or an unreadable bitmap.
bool BitmapToRgbRows(const uint8_t* bitmap, size_t length, std::vector<uint8_t>* rgb, int* width,
                     int* height);

}  // namespace brisk
