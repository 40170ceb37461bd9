/*
 * Converts uncompressed pictures between pixel formats and sizes with libswscale. PictureLayout
 * describes a buffer and derives its byte size and plane pointers under the same alignment rule;
 * LayoutOf builds one from a media type. PictureConverter keeps one scaler context across calls,
 * reused while the parameters stay the same and freed in the destructor. MakePackedBitmap puts a
 * bitmap header in front of bottom-up BGR pixels, and WriteBitmapFile adds the 14-byte file header
 * and writes the result.
 */
#include "components/PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>

#include "components/CodecMediaTypes.h"

namespace brisk {
namespace {

// A format with no descriptor counts as not RGB and so gets alignment 1.
bool IsRgb(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  return d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

}  // namespace

int PictureLayout::BufferSize() const {
  // RGB rows are aligned to 4 bytes and other formats to 1, the same rule Planes uses. For
  // example, BGR24 at 3x2 has 9-byte rows padded to 12, so the buffer is 24 bytes.
  return av_image_get_buffer_size(format, width, height, IsRgb(format) ? 4 : 1);
}

void PictureLayout::Planes(uint8_t* buffer, uint8_t* data[4], int linesize[4]) const {
  av_image_fill_arrays(data, linesize, buffer, format, width, height, IsRgb(format) ? 4 : 1);
  // Only plane 0 is flipped. Its pointer moves to the last row and its stride is negated, so the
  // scaler walks up from the bottom. With height 2 and stride 12, data[0] moves by 12 and the
  // stride becomes -12.
  if (bottomUp) {
    data[0] += static_cast<ptrdiff_t>(linesize[0]) * (height - 1);
    linesize[0] = -linesize[0];
  }
}

// Compressed or non-video types get the default layout, whose format is AV_PIX_FMT_NONE, so
// valid() is false.
PictureLayout LayoutOf(const MediaType& mt) {
  PictureLayout layout;
  if (!IsUncompressedVideo(mt)) {
    return layout;
  }
  bool bottomUp = false;
  VideoSizeOf(mt, &layout.width, &layout.height, &bottomUp);
  layout.bottomUp = bottomUp;
  layout.format = PixelFormatOf(mt.subtype);
  return layout;
}

PictureConverter::~PictureConverter() {
  sws_freeContext(context_);
}

// The whole source height is scaled in one call. The result is true only when sws_scale reports
// more than zero output lines.
bool PictureConverter::Run(const uint8_t* const src[4], const int srcStride[4],
                           AVPixelFormat srcFormat, int srcWidth, int srcHeight, uint8_t* target,
                           const PictureLayout& to) {
  if (!to.valid() || srcWidth <= 0 || srcHeight <= 0 || target == nullptr) {
    return false;
  }
  // sws_getCachedContext keeps context_ when every parameter matches the previous call and builds
  // a new one otherwise.
  context_ = sws_getCachedContext(context_, srcWidth, srcHeight, srcFormat, to.width, to.height,
                                  to.format, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (context_ == nullptr) {
    return false;
  }
  uint8_t* dst[4] = {};
  int dstStride[4] = {};
  to.Planes(target, dst, dstStride);
  return sws_scale(context_, src, srcStride, 0, srcHeight, dst, dstStride) > 0;
}

bool PictureConverter::Convert(const uint8_t* source, const PictureLayout& from, uint8_t* target,
                               const PictureLayout& to) {
  if (!from.valid() || source == nullptr) {
    return false;
  }
  uint8_t* src[4] = {};
  int srcStride[4] = {};
  // The cast is needed only because Planes takes a non-const buffer. sws_scale receives the planes
  // as const source pointers.
  from.Planes(const_cast<uint8_t*>(source), src, srcStride);
  return Run(src, srcStride, from.format, from.width, from.height, target, to);
}

bool PictureConverter::ConvertFrame(const AVFrame* frame, uint8_t* target,
                                    const PictureLayout& to) {
  if (frame == nullptr) {
    return false;
  }
  // The frame's own planes and strides are passed straight through, so the frame's layout is not
  // checked beyond Run's width and height tests.
  return Run(frame->data, frame->linesize, static_cast<AVPixelFormat>(frame->format), frame->width,
             frame->height, target, to);
}

bool PictureConverter::ConvertToFrame(const uint8_t* source, const PictureLayout& from,
                                      AVFrame* frame) {
  if (!from.valid() || source == nullptr || frame == nullptr) {
    return false;
  }
  uint8_t* src[4] = {};
  int srcStride[4] = {};
  from.Planes(const_cast<uint8_t*>(source), src, srcStride);
  // The target format, size and strides come from the frame itself, so no bottom-up flip is
  // applied on this side.
  const auto format = static_cast<AVPixelFormat>(frame->format);
  context_ = sws_getCachedContext(context_, from.width, from.height, from.format, frame->width,
                                  frame->height, format, SWS_BICUBIC, nullptr, nullptr, nullptr);
  return context_ != nullptr &&
         sws_scale(context_, src, srcStride, 0, from.height, frame->data, frame->linesize) > 0;
}

std::vector<uint8_t> MakePackedBitmap(const uint8_t* source, const PictureLayout& from,
                                      int bitsPerPixel, PictureConverter& converter) {
  PictureLayout to;
  // 24 bits selects BGR24; any other value selects BGR0, four bytes per pixel with one unused
  // byte. For a 3x2 picture at 24 bits the image is 24 bytes and the vector holds the header plus
  // those 24 bytes.
  to.format = bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
  to.width = from.width;
  to.height = from.height;
  to.bottomUp = true;
  const int imageSize = to.BufferSize();
  // An invalid source or a non-positive size both give an empty vector, as does a failed
  // conversion below.
  if (!from.valid() || imageSize <= 0) {
    return {};
  }
  BitmapInfoHeader header;
  header.biWidth = to.width;
  header.biHeight = to.height;
  header.biBitCount = static_cast<uint16_t>(bitsPerPixel);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<uint32_t>(imageSize);
  std::vector<uint8_t> packed(sizeof header + static_cast<size_t>(imageSize));
  std::memcpy(packed.data(), &header, sizeof header);
  if (!converter.Convert(source, from, packed.data() + sizeof header, to)) {
    return {};
  }
  return packed;
}

bool WriteBitmapFile(const std::string& path, const std::vector<uint8_t>& packed) {
  if (packed.size() < sizeof(BitmapInfoHeader)) {
    return false;
  }
  BitmapInfoHeader header;
  std::memcpy(&header, packed.data(), sizeof header);
  // The palette length is 2^bitCount for 8 bits or fewer, unless biClrUsed gives another count.
  // For the 24- and 32-bit bitmaps built above it is 0.
  uint32_t colours = header.biBitCount <= 8 ? (1u << header.biBitCount) : 0;
  if (header.biClrUsed != 0 && header.biBitCount <= 8) {
    colours = header.biClrUsed;
  }
  // The pixel offset skips the file header, the information header as sized by its own biSize
  // field, and 4 bytes per palette entry.
  const uint32_t fileSize = static_cast<uint32_t>(packed.size() + 14);
  const uint32_t offset = 14 + header.biSize + 4 * colours;
  // The bytes not set here, including the reserved fields, stay zero from the initializer.
  uint8_t fileHeader[14] = {'B', 'M'};
  std::memcpy(fileHeader + 2, &fileSize, 4);
  std::memcpy(fileHeader + 10, &offset, 4);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  bool ok = std::fwrite(fileHeader, 1, sizeof fileHeader, file) == sizeof fileHeader &&
            std::fwrite(packed.data(), 1, packed.size(), file) == packed.size();
  // fclose runs even after a failed write, and a failed close also fails the result.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace brisk
