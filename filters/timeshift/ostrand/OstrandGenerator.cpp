// Build-time generator of the stream headers that Ostrand.so holds: for each
// encoder configuration of the header table it encodes a few frames of black
// picture with silence, in the container and at the size and audio rate of
// that configuration, and keeps the resulting bytes.
//
// Usage: ostrand_gen OUTPUT.bin
// Output: "OSTR", count (u32), then count entries of id, offset, size (u32,
// little endian, offsets from the start of the file), then the data.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filters/timeshift/StreamHeaderTable.h"

namespace {

// Pictures per header; audio frames are added to cover the same span of time.
constexpr int kFrames = 4;
constexpr int kIoBufferSize = 4096;

struct Memory {
  std::vector<uint8_t> bytes;
};

// AVIO write callback: each flushed chunk is appended to the Memory passed as opaque, and the call
// never fails.
int WritePacket(void* opaque, uint8_t* buf, int size) {  // FFmpeg 5 signature
  auto* memory = static_cast<Memory*>(opaque);
  memory->bytes.insert(memory->bytes.end(), buf, buf + size);
  return size;
}

// Code 1 gives 48000 Hz, code 2 gives 32000 Hz and any other code gives 44100 Hz.
int AudioRate(int code) {
  return code == 1 ? 48000 : code == 2 ? 32000 : 44100;
}

// Sends one frame, or null to drain, then writes every packet the encoder has ready, rescaled from
// the codec's time base to the stream's. A failed write is remembered, but the remaining packets
// are still drained.
bool Encode(AVCodecContext* codec, AVFrame* frame, AVStream* stream, AVFormatContext* format) {
  if (avcodec_send_frame(codec, frame) < 0) {
    return false;
  }
  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  while (avcodec_receive_packet(codec, packet) == 0) {
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) {
      ok = false;
    }
  }
  av_packet_free(&packet);
  return ok;
}

// One short stream in the configuration of row; empty on failure.
std::vector<uint8_t> MakeHeader(const brisk::StreamHeaderRow& row) {
  // Stream types 10, 12 and 0 get MPEG-2 video in a VOB container; every other type, e.g. 2 or 11,
  // gets MPEG-1 video in a plain MPEG program stream.
  const bool mpeg1 = row.streamType != 10 && row.streamType != 12 && row.streamType != 0;
  // Heights 288 and 576 give 25 fps; any other height, e.g. 240 or 480, gives 30000/1001.
  const bool pal = row.height == 288 || row.height == 576;
  Memory memory;
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, mpeg1 ? "mpeg" : "vob", nullptr) < 0) {
    return {};
  }
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  // Output goes into memory through the callback rather than to a file; the context is writable
  // and has no seek function.
  format->pb =
      avio_alloc_context(ioBuffer, kIoBufferSize, 1, &memory, nullptr, WritePacket, nullptr);

  const AVCodec* videoCodec =
      avcodec_find_encoder(mpeg1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  AVCodecContext* video = avcodec_alloc_context3(videoCodec);
  video->width = row.width;
  video->height = row.height;
  video->pix_fmt = AV_PIX_FMT_YUV420P;
  video->time_base = pal ? AVRational{1, 25} : AVRational{1001, 30000};
  video->framerate = av_inv_q(video->time_base);
  video->bit_rate = mpeg1 ? 1150000 : 4000000;
  video->gop_size = 15;
  video->max_b_frames = 0;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) {
    video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVCodecContext* audio = avcodec_alloc_context3(audioCodec);
  audio->sample_rate = AudioRate(row.audioRateCode);
  audio->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&audio->ch_layout, 2);
  audio->bit_rate = 224000;
  audio->time_base = AVRational{1, audio->sample_rate};

  std::vector<uint8_t> result;
  AVStream* vs = avformat_new_stream(format, nullptr);
  AVStream* as = avformat_new_stream(format, nullptr);
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  // Each step runs only if all earlier steps succeeded, and the cleanup at the end runs in every
  // case.
  bool ok = avcodec_open2(video, videoCodec, nullptr) >= 0 &&
            avcodec_open2(audio, audioCodec, nullptr) >= 0 &&
            avcodec_parameters_from_context(vs->codecpar, video) >= 0 &&
            avcodec_parameters_from_context(as->codecpar, audio) >= 0;
  if (ok) {
    vs->time_base = video->time_base;
    as->time_base = audio->time_base;
    ok = avformat_write_header(format, nullptr) >= 0;
  }
  if (ok) {
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = row.width;
    picture->height = row.height;
    sound->format = AV_SAMPLE_FMT_S16;
    // One audio frame holds the encoder's fixed frame_size samples, 1152 for MP2.
    sound->nb_samples = audio->frame_size;
    av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
    sound->sample_rate = audio->sample_rate;
    ok = av_frame_get_buffer(picture, 0) >= 0 && av_frame_get_buffer(sound, 0) >= 0;
  }
  if (ok) {
    // A luma of 16 and chroma of 128 give black in limited-range YUV; the chroma planes are half
    // height in 4:2:0.
    std::memset(picture->data[0], 16, static_cast<size_t>(picture->linesize[0] * row.height));
    std::memset(picture->data[1], 128, static_cast<size_t>(picture->linesize[1] * row.height / 2));
    std::memset(picture->data[2], 128, static_cast<size_t>(picture->linesize[2] * row.height / 2));
    // Packed S16 keeps both channels in one plane, so clearing data[0] is enough for silence.
    std::memset(sound->data[0], 0, static_cast<size_t>(sound->linesize[0]));
    int64_t samples = 0;
    for (int i = 0; i < kFrames && ok; ++i) {
      picture->pts = i;
      ok = Encode(video, picture, vs, format);
      // Audio to keep pace with the pictures.
      const int64_t due = av_rescale_q(i + 1, video->time_base, audio->time_base);
      while (ok && samples < due) {
        sound->pts = samples;
        ok = Encode(audio, sound, as, format);
        samples += sound->nb_samples;
      }
    }
    // Null frames drain both encoders before the trailer closes the stream.
    ok = ok && Encode(video, nullptr, vs, format) && Encode(audio, nullptr, as, format) &&
         av_write_trailer(format) >= 0;
    // Pushes the bytes still in the AVIO buffer through the callback into memory.
    avio_flush(format->pb);
  }
  if (ok) {
    result = memory.bytes;
  }
  av_frame_free(&picture);
  av_frame_free(&sound);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  // The library may have replaced the AVIO buffer, so it is freed through the context rather than
  // through ioBuffer.
  av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
  avformat_free_context(format);
  return result;
}

// Little endian, lowest byte first.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bin\n", argv[0]);
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  std::vector<std::vector<uint8_t>> headers;
  // Headers are made in table order, so index entry i describes row i. A single failure ends the
  // run before any file is written.
  for (const brisk::StreamHeaderRow& row : brisk::StreamHeaderTable) {
    headers.push_back(MakeHeader(row));
    if (headers.back().empty()) {
      std::fprintf(stderr, "cannot encode the header of resource %d\n", row.resourceId);
      return 1;
    }
  }
  std::vector<uint8_t> out = {'O', 'S', 'T', 'R'};
  PutU32(out, brisk::kStreamHeaderRows);
  // Data begins after the 4-byte magic, the 4-byte count and 42 entries of 12 bytes: 8 + 504 =
  // 512.
  uint32_t offset = 8 + 12 * brisk::kStreamHeaderRows;
  for (int i = 0; i < brisk::kStreamHeaderRows; ++i) {
    PutU32(out, static_cast<uint32_t>(brisk::StreamHeaderTable[i].resourceId));
    PutU32(out, offset);
    PutU32(out, static_cast<uint32_t>(headers[static_cast<size_t>(i)].size()));
    offset += static_cast<uint32_t>(headers[static_cast<size_t>(i)].size());
  }
  for (const auto& h : headers) {
    out.insert(out.end(), h.begin(), h.end());
  }
  FILE* file = std::fopen(argv[1], "wb");
  bool ok = file != nullptr && std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose is still attempted after a short write, and both it and the write must succeed.
  ok = file != nullptr && std::fclose(file) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
