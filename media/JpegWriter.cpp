#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "media/ImageWriters.h"
#include "media/PackedBitmap.h"

namespace brisk {
namespace {

// The library's standard error manager, but a fatal error returns here with
// the library's message instead of showing it and ending the process.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnFatalError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr /*info*/) {}  // warnings are not shown

// Everything between setjmp and the compressor's end lives in plain C data,
// so a jump skips no destructor.
// The rows to compress: their pixels, top row first, in a colour space
// the library takes.
struct Rows {
  const uint8_t* first = nullptr;  // the top row
  std::ptrdiff_t step = 0;         // bytes from one row to the next below
  int width = 0;
  int height = 0;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;
};

bool Compress(std::FILE* file, const Rows& in, int quality, ErrorManager* errors) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&errors->base);
  errors->base.error_exit = OnFatalError;
  errors->base.output_message = OnMessage;
  if (setjmp(errors->jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(in.width);
  info.image_height = static_cast<JDIMENSION>(in.height);
  info.input_components = in.components;
  info.in_color_space = in.space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Every row in one call, from the library's own row array.
  auto rows = static_cast<JSAMPARRAY>(
      (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                               sizeof(JSAMPROW) * static_cast<size_t>(in.height)));
  for (int y = 0; y < in.height; ++y) {
    rows[y] = const_cast<JSAMPROW>(in.first + in.step * y);
  }
  jpeg_write_scanlines(&info, rows, static_cast<JDIMENSION>(in.height));
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool WriteJpeg(const uint8_t* bitmap, size_t length, int quality, const std::string& path,
               std::string* error) {
  error->clear();
  if (quality < 0 || quality > 100 || bitmap == nullptr || path.empty()) {
    *error = kInvalidInputText;
    return false;
  }
  PackedBitmap b;
  std::vector<uint8_t> rgb;
  Rows rows;
#ifdef JCS_EXTENSIONS
  // 24 and 32 bits go to the library straight from the bitmap, bottom row
  // last, in its own blue-first order: no conversion, no copy.
  if (ReadPackedBitmap(bitmap, length, &b) && (b.bitCount == 24 || b.bitCount == 32)) {
    rows.first = b.pixels + b.rowBytes * static_cast<size_t>(b.height - 1);
    rows.step = -static_cast<std::ptrdiff_t>(b.rowBytes);
    rows.width = b.width;
    rows.height = b.height;
    rows.components = b.bitCount / 8;
    rows.space = b.bitCount == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  }
#endif
  if (rows.first == nullptr) {
    if (!BitmapToRgbRows(bitmap, length, &rgb, &rows.width, &rows.height)) {
      *error = kInvalidBitCountText;
      return false;
    }
    rows.first = rgb.data();
    rows.step = 3 * static_cast<std::ptrdiff_t>(rows.width);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "Cannot open " + path;
    return false;
  }
  ErrorManager errors{};
  bool ok = Compress(file, rows, quality, &errors);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    *error = errors.message[0] != '\0' ? errors.message : "Cannot write " + path;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return ok;
}

}  // namespace brisk
