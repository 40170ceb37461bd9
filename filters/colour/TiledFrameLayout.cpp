#include "filters/colour/TiledFrameLayout.h"

#include <algorithm>

namespace brisk {

TiledFrameLayout::TiledFrameLayout(std::uint32_t width, std::uint32_t height, std::size_t stride,
                                   bool byteSwapped)
    : width_(width), height_(height), stride_(stride), byteSwapped_(byteSwapped) {
  valid_ = width > 0 && width % 16 == 0 && width <= kMaxDimension && height > 0 &&
           height % 2 == 0 && height <= kMaxDimension && stride >= width && stride <= kMaxStride;
  if (!valid_) {
    return;
  }
  const std::uint32_t chromaRows = height / 2;
  lastChromaTileRow_ = (chromaRows - 1) / 16;
  halfTileRowWalk_ = chromaRows % 16 == 8 && (height / 32) % 2 == 1;
  chromaBase_ = std::size_t{height} * stride;
  requiredBytes_ = ComputeRequiredBytes();
}

std::size_t TiledFrameLayout::ChromaOffset(std::uint32_t x, std::uint32_t y) const {
  const std::uint32_t r = y / 2;
  std::uint32_t column = x / 16;
  std::uint32_t row = r % 16;
  if (InHalfTileRow(r)) {
    const std::uint32_t half = width_ / 32;
    const bool rightHalf = column >= half;
    if (rightHalf) {
      column -= half;
    }
    row = row == 0 ? (rightHalf ? 1 : 0) : row + 1;
  }
  return chromaBase_ + (r / 16) * 16 * stride_ + std::size_t{column} * 256 + row * 16 + x % 16;
}

TiledFrameLayout::ChromaRow TiledFrameLayout::ChromaRowFor(std::uint32_t p) const {
  const std::size_t tileRow = chromaBase_ + std::size_t{p / 16} * 16 * stride_;
  const std::uint32_t k = p % 16;
  ChromaRow row;
  if (!InHalfTileRow(p)) {
    row.left = tileRow + k * 16;
    row.split = tiles();
    row.right = row.left;  // no column reads it
    return row;
  }
  row.split = width_ / 32;
  row.left = tileRow + (k == 0 ? 0 : k + 1) * 16;
  row.right = tileRow + (k == 0 ? 1 : k + 1) * 16;
  return row;
}

std::size_t TiledFrameLayout::ComputeRequiredBytes() const {
  // Offsets grow with the row (a tile row of 16 S bytes outlasts the W / 16
  // tiles in it), so the last row pair reaches furthest; within it, the end of
  // the furthest tile of either chroma run.
  const std::uint32_t lastRow = height_ - 1;
  std::size_t highest = LumaOffset(width_ - 1, lastRow);
  highest = std::max(highest, ChromaOffset(width_ - 1, lastRow));
  const ChromaRow last = ChromaRowFor(lastRow / 2);
  if (last.split > 0) {
    highest =
        std::max(highest, ChromaOffset(static_cast<std::uint32_t>(last.split * 16 - 1), lastRow));
  }
  // A byte swap reads whole groups of four.
  if (byteSwapped_) {
    highest |= 3;
  }
  return highest + 1;
}

}  // namespace brisk
