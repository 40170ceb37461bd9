#pragma once

#include <cstddef>
#include <cstdint>

namespace brisk {

// Where the bytes of one macroblock-tiled 4:2:0 frame lie in a sample.
//
// The luma plane starts at byte 0 and the chroma plane at byte H x S. Each
// plane is cut into tile rows of 16 x S bytes; a tile row holds W / 16 tiles of
// 256 bytes (16 rows of 16 bytes) side by side. Chroma row r (U and V
// interleaved) serves luma rows 2r and 2r + 1.
//
// When the last chroma tile row is only half filled (H mod 32 = 16) and H div
// 32 is odd, the encoder packs that tile row into the left-hand tiles only: the
// first row pair takes row 0 of the tile row for the left half of the picture
// and row 1 for the right half; row pair k (1 to 7) takes row k + 1 for both
// halves. The right half (tile columns W/32 onward) reads the left-hand tiles,
// tile column c mapping to c - W/32.
//
// In the byte-swapped variant every aligned group of four bytes, counted from
// the start of the sample, is stored in reverse order.
//
// Offsets below are logical (before the byte swap); Physical() maps one to
// the place where it is stored.
class TiledFrameLayout {
 public:
  // Largest width and height accepted, and largest stride; they keep every
  // offset well inside 64 bits.
  static constexpr std::uint32_t kMaxDimension = 1u << 16;
  static constexpr std::size_t kMaxStride = std::size_t{1} << 30;

  // Chroma source of one row pair: tile columns [0, split) read tile column c
  // at left + 256 c; the others read at right + 256 (c - split).
  struct ChromaRow {
    std::size_t left = 0;
    std::size_t right = 0;
    std::size_t split = 0;
  };

  TiledFrameLayout(std::uint32_t width, std::uint32_t height, std::size_t stride, bool byteSwapped);

  // W a non-zero multiple of 16, H even and non-zero, W <= S, all within the
  // limits above.
  bool valid() const { return valid_; }

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::size_t stride() const { return stride_; }
  bool byteSwapped() const { return byteSwapped_; }
  std::size_t tiles() const { return width_ / 16; }
  // True when the last chroma tile row uses the half-tile-row walk.
  bool halfTileRowWalk() const { return halfTileRowWalk_; }

  // Bytes a sample must hold for the conversion to read all it needs (the
  // highest stored byte read, plus one); 0 for an invalid geometry.
  std::size_t RequiredBytes() const { return requiredBytes_; }

  // Logical offset of luma sample (x, y).
  std::size_t LumaOffset(std::uint32_t x, std::uint32_t y) const {
    return LumaRow(y) + (x / 16) * 256 + x % 16;
  }
  // Logical offset of the chroma byte that luma column x of luma row y uses,
  // written out per sample (the reference for ChromaRowFor).
  std::size_t ChromaOffset(std::uint32_t x, std::uint32_t y) const;

  // Logical offset of luma row y in tile column 0.
  std::size_t LumaRow(std::uint32_t y) const { return (y / 16) * 16 * stride_ + (y % 16) * 16; }
  // Chroma source of row pair p (luma rows 2p and 2p + 1).
  ChromaRow ChromaRowFor(std::uint32_t p) const;

  // Where logical byte `offset` is stored.
  std::size_t Physical(std::size_t offset) const { return byteSwapped_ ? offset ^ 3 : offset; }

 private:
  bool InHalfTileRow(std::uint32_t rowPair) const {
    return halfTileRowWalk_ && rowPair / 16 == lastChromaTileRow_;
  }
  std::size_t ComputeRequiredBytes() const;

  std::uint32_t width_;
  std::uint32_t height_;
  std::size_t stride_;
  bool byteSwapped_;
  bool valid_ = false;
  bool halfTileRowWalk_ = false;
  std::uint32_t lastChromaTileRow_ = 0;
  std::size_t chromaBase_ = 0;
  std::size_t requiredBytes_ = 0;
};

}  // namespace brisk
