/*
 * Decodes still files back into packed RGB so tests can check their size and content. A BMP file
 * is read whole and sent as one packet to libavcodec's BMP decoder, then converted to RGB24 at the
 * same size by swscale. A JPEG file goes through libjpeg with RGB output requested. ReadStill
 * picks the reader by the last four characters, and any failure leaves a 0 by 0 still that ok()
 * rejects, which BottomGreen reports as -1.
 */
#include "tests/media/StillReader.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace brisk::test {
namespace {

DecodedStill ReadBmp(const std::string& path) {
  DecodedStill still;
  std::string bytes;
  // A missing file leaves bytes empty, which skips decoding and returns the empty still. The codec
  // objects are freed either way.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
      bytes.append(block, n);
    }
    std::fclose(file);
  }
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_BMP);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  if (!bytes.empty() && avcodec_open2(ctx, codec, nullptr) == 0 &&
      av_new_packet(packet, static_cast<int>(bytes.size())) == 0) {
    std::memcpy(packet->data, bytes.data(), bytes.size());
    if (avcodec_send_packet(ctx, packet) == 0 && avcodec_receive_frame(ctx, frame) == 0) {
      still.width = frame->width;
      still.height = frame->height;
      still.rgb.resize(static_cast<size_t>(still.width) * still.height * 3);
      // SWS_POINT with equal source and target sizes only converts the pixel format. A stride of
      // width * 3 keeps the rows packed with no padding.
      SwsContext* sws = sws_getContext(
          still.width, still.height, static_cast<AVPixelFormat>(frame->format), still.width,
          still.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
      uint8_t* dst[1] = {still.rgb.data()};
      int stride[1] = {still.width * 3};
      sws_scale(sws, frame->data, frame->linesize, 0, still.height, dst, stride);
      sws_freeContext(sws);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return still;
}

DecodedStill ReadJpeg(const std::string& path) {
  DecodedStill still;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return still;
  }
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Requested after the header and before starting, so grey-scale JPEGs also come out at three
  // bytes per pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  still.width = static_cast<int>(info.output_width);
  still.height = static_cast<int>(info.output_height);
  still.rgb.resize(static_cast<size_t>(still.width) * still.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = still.rgb.data() + static_cast<size_t>(info.output_scanline) * still.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return still;
}

}  // namespace

int DecodedStill::BottomGreen() const {
  if (!ok()) {
    return -1;
  }
  int64_t sum = 0;
  int64_t n = 0;
  // Starts at row height / 2, so a 120-row still sums rows 60 to 119, which is 9600 pixels at
  // width 160. Offset 1 in each triple is green, and the mean is truncated.
  for (int y = height / 2; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      sum += rgb[(static_cast<size_t>(y) * width + x) * 3 + 1];
      ++n;
    }
  }
  return static_cast<int>(sum / n);
}

DecodedStill ReadStill(const std::string& path) {
  // Only a lower-case ".bmp" ending chooses the BMP reader. Anything else, including paths shorter
  // than four characters, is read as JPEG.
  const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  return ext == ".bmp" ? ReadBmp(path) : ReadJpeg(path);
}

}  // namespace brisk::test
