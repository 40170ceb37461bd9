#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "graph/MediaType.h"

struct AVFrame;
struct SwsContext;

namespace brisk {

// How a picture lies in a sample buffer: packed RGB rows padded to four
// bytes (bottom row first when bottomUp), YUV planes unpadded.
struct PictureLayout {
  AVPixelFormat format = AV_PIX_FMT_NONE;
  int width = 0;
  int height = 0;
  bool bottomUp = false;

  bool valid() const { return format != AV_PIX_FMT_NONE && width > 0 && height > 0; }
  int BufferSize() const;
  // Plane pointers and strides of a buffer in this layout.
  void Planes(uint8_t* buffer, uint8_t* data[4], int linesize[4]) const;
};

// The layout of an uncompressed video type; invalid for anything else.
PictureLayout LayoutOf(const MediaType& mt);

// Converts and scales pictures between layouts with libswscale, keeping
// its context while the layouts stay the same.
class PictureConverter {
 public:
  PictureConverter() = default;
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  bool Convert(const uint8_t* source, const PictureLayout& from, uint8_t* target,
               const PictureLayout& to);
  bool ConvertFrame(const AVFrame* frame, uint8_t* target, const PictureLayout& to);
  // Into a frame with its own buffers (format, width and height set).
  bool ConvertToFrame(const uint8_t* source, const PictureLayout& from, AVFrame* frame);

 private:
  bool Run(const uint8_t* const src[4], const int srcStride[4], AVPixelFormat srcFormat,
           int srcWidth, int srcHeight, uint8_t* target, const PictureLayout& to);

  SwsContext* context_ = nullptr;
};

// A packed bitmap (information header, bottom row first, rows padded to four
// bytes) of bitsPerPixel 24 or 32 made from a picture.
std::vector<uint8_t> MakePackedBitmap(const uint8_t* source, const PictureLayout& from,
                                      int bitsPerPixel, PictureConverter& converter);
// Writes a packed bitmap as a bitmap file (14-byte file header first).
bool WriteBitmapFile(const std::string& path, const std::vector<uint8_t>& packed);

}  // namespace brisk
