// A 720 x 576 snapshot from a 24-bit packed bitmap to a JPEG file of
// quality 90, against libjpeg encoding the same RGB rows with the same
// settings and nothing else. The snapshot should cost at most 1.2 times the
// bare encode.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "media/ImageWriters.h"
#include "media/StillSources.h"

namespace brisk {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kQuality = 90;

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// A picture with detail: colour ramps with a fine pattern over them.
std::vector<uint8_t> MakeBitmap() {
  const size_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(40 + rowBytes * kHeight, 0);
  const uint32_t header[5] = {40, kWidth, kHeight, 1u | (24u << 16), 0};
  std::memcpy(b.data(), header, sizeof header);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = b.data() + 40 + rowBytes * static_cast<size_t>(y);
    for (int x = 0; x < kWidth; ++x) {
      const int wave = ((x / 3 + y / 5) % 7) * 9;
      row[x * 3] = static_cast<uint8_t>(x * 255 / kWidth);
      row[x * 3 + 1] = static_cast<uint8_t>((y * 255 / kHeight + wave) & 0xFF);
      row[x * 3 + 2] = static_cast<uint8_t>(((x + y) / 4 + wave) & 0xFF);
    }
  }
  return b;
}

void SnapshotJpeg(benchmark::State& state) {
  const std::vector<uint8_t> bitmap = MakeBitmap();
  const std::string path = TempPath("brisk-bench-snapshot.jpg");
  for (auto _ : state) {
    if (Failed(SaveStill(bitmap.data(), bitmap.size(), path, false, kQuality))) {
      state.SkipWithError("snapshot failed");
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(SnapshotJpeg)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The conversion alone: the part of a snapshot the bare encode does not do.
void BitmapToRgb(benchmark::State& state) {
  const std::vector<uint8_t> bitmap = MakeBitmap();
  std::vector<uint8_t> rgb;
  int width = 0;
  int height = 0;
  for (auto _ : state) {
    BitmapToRgbRows(bitmap.data(), bitmap.size(), &rgb, &width, &height);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BitmapToRgb)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BareLibjpeg(benchmark::State& state) {
  const std::vector<uint8_t> bitmap = MakeBitmap();
  std::vector<uint8_t> rgb;
  int width = 0;
  int height = 0;
  BitmapToRgbRows(bitmap.data(), bitmap.size(), &rgb, &width, &height);
  std::vector<JSAMPROW> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] = rgb.data() + static_cast<size_t>(y) * width * 3;
  }
  const std::string path = TempPath("brisk-bench-bare.jpg");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    jpeg_write_scanlines(&info, rows.data(), static_cast<JDIMENSION>(height));
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BareLibjpeg)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace brisk
