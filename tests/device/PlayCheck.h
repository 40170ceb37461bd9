#pragma once

// Plays a recording's video with libavcodec, for the tests that check what
// the capture layer wrote.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <string>

namespace brisk::test {

// What a recording holds: its video pictures decoded without error, the
// decode errors (-1: the file or its video cannot be opened), and the time
// its video covers in seconds.
struct Playback {
  int pictures = 0;
  int errors = 0;
  double seconds = 0;
};

inline Playback Play(const std::string& path) {
  Playback result;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
    result.errors = -1;
    return result;
  }
  avformat_find_stream_info(format, nullptr);
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec =
      stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
  AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  if (decoder == nullptr ||
      avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(decoder, codec, nullptr) < 0) {
    result.errors = -1;
  } else {
    const AVRational base = format->streams[stream]->time_base;
    const AVRational rate = format->streams[stream]->avg_frame_rate;
    int64_t first = INT64_MAX;
    int64_t last = INT64_MIN;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
      while (avcodec_receive_frame(decoder, frame) == 0) {
        (frame->decode_error_flags == 0 ? result.pictures : result.errors) += 1;
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) {
        if (packet->pts != AV_NOPTS_VALUE) {
          first = std::min(first, packet->pts);
          last = std::max(last, packet->pts);
        }
        if (avcodec_send_packet(decoder, packet) < 0) {
          ++result.errors;
        }
      }
      av_packet_unref(packet);
      drain();
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    if (first <= last && rate.num > 0) {
      result.seconds = static_cast<double>(last - first) * av_q2d(base) + 1 / av_q2d(rate);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return result;
}

}  // namespace brisk::test
