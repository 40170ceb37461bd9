// The still writers, checked with readers we did not write: libjpeg's
// decoder for JPEG files and libavcodec's BMP decoder for BMP files.

#include <cstddef>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "media/ImageWriters.h"
#include "media/SnapshotFile.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::ReadFile;
using test::TempDir;

// A packed bitmap: 40-byte header, a colour table for 1 to 8 bits (entry i
// is grey i x 255 / (n - 1) tinted so red != blue), rows bottom-up padded
// to 4 bytes, row bytes from fill(x, y) for the top-down row y.
std::vector<uint8_t> MakeBitmap(int width, int height, int bits,
                                const std::function<void(uint8_t* row, int y)>& fill) {
  const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const uint32_t entries = bits <= 8 ? 1u << bits : 0;
  std::vector<uint8_t> b(40 + 4 * entries + rowBytes * static_cast<size_t>(height), 0);
  uint8_t* const data = b.data();
  auto put = [data](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
      data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
  };
  put(0, 40, 4);
  put(4, static_cast<uint32_t>(width), 4);
  put(8, static_cast<uint32_t>(height), 4);
  put(12, 1, 2);
  put(14, static_cast<uint32_t>(bits), 2);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i * 255 / (entries - 1));
    b[40 + 4 * i] = static_cast<uint8_t>(grey / 2);        // blue
    b[40 + 4 * i + 1] = grey;                              // green
    b[40 + 4 * i + 2] = static_cast<uint8_t>(255 - grey);  // red
  }
  for (int y = 0; y < height; ++y) {
    fill(b.data() + 40 + 4 * entries + rowBytes * static_cast<size_t>(height - 1 - y), y);
  }
  return b;
}

TEST(BitmapToRgbTest, RowsOfEveryBitCount) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;

  // 24 bits, 3 pixels wide: 12-byte rows in, 9-byte rows out, top row first.
  auto b24 = MakeBitmap(3, 2, 24, [](uint8_t* row, int y) {
    for (int i = 0; i < 9; ++i) {
      row[i] = static_cast<uint8_t>(10 * y + i);
    }
    row[9] = row[10] = row[11] = 0xEE;  // padding is never read as a pixel
  });
  ASSERT_TRUE(BitmapToRgbRows(b24.data(), b24.size(), &rgb, &w, &h));
  EXPECT_EQ(rgb.size(), 18u);
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)), (std::vector<uint8_t>{2, 1, 0}));
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + 9, rgb.begin() + 12)),
            (std::vector<uint8_t>{12, 11, 10}));

  // 1 bit, 10 pixels wide: exactly 10 pixels a row, most significant bit first.
  auto b1 = MakeBitmap(10, 1, 1, [](uint8_t* row, int) {
    row[0] = 0x80;
    row[1] = 0x40 | 0x3F;  // pixel 9 set; the bits after it are no pixels
  });
  ASSERT_TRUE(BitmapToRgbRows(b1.data(), b1.size(), &rgb, &w, &h));
  ASSERT_EQ(rgb.size(), 30u);
  EXPECT_EQ(rgb[0], 0);         // pixel 0: entry 1, red 255 - 255
  EXPECT_EQ(rgb[3], 255);       // pixel 1: entry 0, red 255
  EXPECT_EQ(rgb[27 + 1], 255);  // pixel 9: entry 1, green 255

  // 4 bits: the high nibble is the left pixel.
  auto b4 = MakeBitmap(3, 1, 4, [](uint8_t* row, int) {
    row[0] = 0xF0;
    row[1] = 0x50;
  });
  ASSERT_TRUE(BitmapToRgbRows(b4.data(), b4.size(), &rgb, &w, &h));
  EXPECT_EQ(rgb[1], 255);  // entry 15
  EXPECT_EQ(rgb[4], 0);    // entry 0
  EXPECT_EQ(rgb[7], 85);   // entry 5 of 16: 5 x 255 / 15

  // 32 bits: blue, green, red, ignored.
  auto b32 = MakeBitmap(1, 1, 32, [](uint8_t* row, int) {
    row[0] = 1;
    row[1] = 2;
    row[2] = 3;
    row[3] = 99;
  });
  ASSERT_TRUE(BitmapToRgbRows(b32.data(), b32.size(), &rgb, &w, &h));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{3, 2, 1}));

  // Bit counts without a meaning here.
  auto b2 = MakeBitmap(4, 1, 2, [](uint8_t*, int) {});
  EXPECT_FALSE(BitmapToRgbRows(b2.data(), b2.size(), &rgb, &w, &h));
}

TEST(BitmapToRgbTest, SixteenBitLayoutIsVotedAndSmallImagesStayInside) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  // All top bits clear: 5-5-5. 0x7FFF is white; 0x0421 is 1,1,1 -> 16.
  auto clear = MakeBitmap(2, 1, 16, [](uint8_t* row, int) {
    row[0] = 0xFF;
    row[1] = 0x7F;
    row[2] = 0x21;
    row[3] = 0x04;
  });
  ASSERT_TRUE(BitmapToRgbRows(clear.data(), clear.size(), &rgb, &w, &h));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 255, 255, 16, 16, 16}));

  // The first pixel's top bit differs from a sampled one: 5-6-5, green from
  // its top five bits. 40 x 40, pixel 0 = 0xF800 (red 31), the rest 0.
  auto mixed = MakeBitmap(40, 40, 16, [](uint8_t* row, int y) {
    if (y == 39) {  // the bottom row comes first in the data
      row[0] = 0x00;
      row[1] = 0xF8;
    }
  });
  ASSERT_TRUE(BitmapToRgbRows(mixed.data(), mixed.size(), &rgb, &w, &h));
  const size_t last = (39 * 40) * 3;
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + last, rgb.begin() + last + 3)),
            (std::vector<uint8_t>{255, 0, 0}));

  // Three rows only: the samples would reach past the data unless kept in.
  auto tiny = MakeBitmap(5, 3, 16, [](uint8_t* row, int) { std::memset(row, 0xFF, 12); });
  EXPECT_TRUE(BitmapToRgbRows(tiny.data(), tiny.size(), &rgb, &w, &h));
}

TEST(BitmapToRgbTest, HeadersThatDoNotFitTheirBufferAreRefused) {
  auto good = MakeBitmap(4, 4, 8, [](uint8_t*, int) {});
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t length;
  } cases[] = {
      {"negative width", 4, 0xFFFFFFFFu, 0}, {"huge height", 8, 0x7FFFFFFFu, 0},
      {"rows past the end", 8, 5, 0},        {"header past the end", 0, 5000, 0},
      {"colour table cut", 0, 40, 40 + 512}, {"short buffer", 0, 40, 20},
  };
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + c.at, &c.value, 4);
    const size_t length = c.length != 0 ? c.length : b.size();
    EXPECT_FALSE(BitmapToRgbRows(b.data(), length, &rgb, &w, &h)) << c.what;
    TempDir dir;
    EXPECT_FALSE(WriteBmp(dir.File("x.bmp"), b.data(), length)) << c.what;
    std::string error;
    EXPECT_FALSE(WriteJpeg(b.data(), length, 90, dir.File("x.jpg"), &error)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.jpg"))) << c.what;
  }
}

// Decodes a BMP file with libavcodec into RGB rows, top row first.
std::vector<uint8_t> DecodeBmp(const std::string& bytes, int* w, int* h) {
  std::vector<uint8_t> rgb;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_BMP);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  if (avcodec_open2(ctx, codec, nullptr) == 0 &&
      av_new_packet(packet, static_cast<int>(bytes.size())) == 0) {
    std::memcpy(packet->data, bytes.data(), bytes.size());
    if (avcodec_send_packet(ctx, packet) == 0 && avcodec_receive_frame(ctx, frame) == 0) {
      *w = frame->width;
      *h = frame->height;
      rgb.resize(static_cast<size_t>(*w) * *h * 3);
      SwsContext* sws = sws_getContext(*w, *h, static_cast<AVPixelFormat>(frame->format), *w, *h,
                                       AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
      uint8_t* dst[1] = {rgb.data()};
      int stride[1] = {*w * 3};
      sws_scale(sws, frame->data, frame->linesize, 0, *h, dst, stride);
      sws_freeContext(sws);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return rgb;
}

TEST(WriteBmpTest, HeaderOffsetsAndPixelsAsAnotherReaderSeesThem) {
  TempDir dir;
  struct Case {
    int bits;
    uint32_t offset;
  } cases[] = {{32, 14 + 40}, {24, 14 + 40}, {8, 14 + 40 + 1024}, {4, 14 + 40 + 64}};
  for (const Case& c : cases) {
    auto b = MakeBitmap(17, 9, c.bits, [&](uint8_t* row, int y) {
      const size_t n = ((17 * static_cast<size_t>(c.bits) + 31) / 32) * 4;
      for (size_t i = 0; i < n; ++i) {
        row[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(y) * 13);
      }
    });
    const std::string path = dir.File("s" + std::to_string(c.bits) + ".bmp");
    ASSERT_TRUE(WriteBmp(path, b.data(), b.size()));
    const std::string file = ReadFile(path);
    ASSERT_EQ(file.size(), b.size() + 14);
    uint32_t size = 0, offset = 0;
    std::memcpy(&size, file.data() + 2, 4);
    std::memcpy(&offset, file.data() + 10, 4);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(size, b.size() + 14);
    EXPECT_EQ(offset, c.offset) << c.bits;

    std::vector<uint8_t> ours;
    int w = 0, h = 0, dw = 0, dh = 0;
    ASSERT_TRUE(BitmapToRgbRows(b.data(), b.size(), &ours, &w, &h));
    std::vector<uint8_t> theirs = DecodeBmp(file, &dw, &dh);
    EXPECT_EQ(dw, 17);
    EXPECT_EQ(dh, 9);
    EXPECT_EQ(theirs, ours) << c.bits << " bits";
  }
  auto b = MakeBitmap(2, 2, 24, [](uint8_t*, int) {});
  EXPECT_FALSE(WriteBmp(dir.File("no/such/folder/x.bmp"), b.data(), b.size()));
}

// Decodes a JPEG file with libjpeg into RGB rows.
std::vector<uint8_t> DecodeJpeg(const std::string& path, int* w, int* h) {
  std::vector<uint8_t> rgb;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return rgb;
  }
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *w = static_cast<int>(info.output_width);
  *h = static_cast<int>(info.output_height);
  rgb.resize(static_cast<size_t>(*w) * *h * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * *w * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return rgb;
}

TEST(WriteJpegTest, PicturesDecodeCloseToTheBitmapAndErrorsAreTold) {
  TempDir dir;
  // Smooth colour ramps, which JPEG keeps well at quality 100.
  auto b = MakeBitmap(64, 48, 24, [](uint8_t* row, int y) {
    for (int x = 0; x < 64; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 4);
      row[3 * x + 1] = static_cast<uint8_t>(y * 5);
      row[3 * x + 2] = 128;
    }
  });
  std::string error = "stale";
  const std::string path = dir.File("a.jpg");
  ASSERT_TRUE(WriteJpeg(b.data(), b.size(), 100, path, &error));
  EXPECT_EQ(error, "");
  std::vector<uint8_t> ours;
  int w = 0, h = 0, dw = 0, dh = 0;
  ASSERT_TRUE(BitmapToRgbRows(b.data(), b.size(), &ours, &w, &h));
  std::vector<uint8_t> theirs = DecodeJpeg(path, &dw, &dh);
  ASSERT_EQ(dw, 64);
  ASSERT_EQ(dh, 48);
  int worst = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    worst = std::max(worst, std::abs(int{ours[i]} - int{theirs[i]}));
  }
  EXPECT_LE(worst, 8);

  struct Case {
    int quality;
    std::string path;
    int bits;
    std::string error;
  } cases[] = {
      {101, dir.File("q.jpg"), 24, "Invalid input data"},
      {-1, dir.File("q.jpg"), 24, "Invalid input data"},
      {90, "", 24, "Invalid input data"},
      {90, dir.File("no/folder/q.jpg"), 24, "Cannot open " + dir.File("no/folder/q.jpg")},
      {90, dir.File("q.jpg"), 2, "Invalid bitmap bit count"},
  };
  for (const Case& c : cases) {
    auto bitmap = MakeBitmap(8, 8, c.bits, [](uint8_t*, int) {});
    EXPECT_FALSE(WriteJpeg(bitmap.data(), bitmap.size(), c.quality, c.path, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(std::filesystem::exists(dir.File("q.jpg")));
  }
}

TEST(SnapshotFileTest, NamesAndTwoStillsInOneSecond) {
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::time_t t = 1071716587;  // 2003-12-18 03:03:07 UTC
  EXPECT_EQ(SnapshotFileName(t, false, 75), "20031218_030307_75.jpg");
  EXPECT_EQ(SnapshotFileName(t, true, 75), "20031218_030307_0.bmp");
  EXPECT_EQ(SnapshotFileName(t, false, 100), "20031218_030307_100.jpg");
  TempDir dir;
  const std::string folder = dir.File("a/b/picture");
  EXPECT_EQ(ClaimSnapshotPath(folder, t, true, 90), folder + "/20031218_030307_0.bmp");
  EXPECT_EQ(ClaimSnapshotPath(folder, t, true, 90), folder + "/20031218_030307_0_2.bmp");
  EXPECT_EQ(ClaimSnapshotPath("/proc/none", t, true, 90), "");
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace brisk
