#pragma once

#include <cstdint>
#include <string_view>

namespace brisk {

// A 5 x 7 bitmap font of capitals, digits and common punctuation, drawn at
// whole-number scales. Small letters draw as capitals; other characters as
// "?". Each character takes 6 x 8 cells (a blank column and row around it).
class BitmapFont {
 public:
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;
  static constexpr int kCellWidth = 6;
  static constexpr int kCellHeight = 8;

  // Seven rows, the leftmost pixel in bit 4.
  static const uint8_t* Glyph(char c);
  static int TextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * kCellWidth * scale - scale;
  }
  // Sets the pixels of text in one 8-bit plane to value; the top left corner
  // of the first character is at (x, y). Clipped to the plane.
  static void Draw(uint8_t* plane, int stride, int width, int height, int x, int y, int scale,
                   std::string_view text, uint8_t value);
};

}  // namespace brisk
