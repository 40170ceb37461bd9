/*
 * Generates small test media with FFmpeg, either as a file on disk or as bytes collected in a
 * std::string. MakeMedia and MakeProgramStreamBytes each fill an Output and then call Open, which
 * picks the muxer, sets up the video and/or audio encoder and writes the header. They then call
 * Encode, which paints each picture, encodes audio up to that picture's time, flushes both
 * encoders and writes the trailer. Output owns every FFmpeg object and frees it in its destructor,
 * so the early returns in Open need no cleanup of their own. QuietFfmpeg lowers FFmpeg's log level
 * for the length of each public call.
 */
#include "tests/components/MediaMaker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>

namespace brisk::test {
namespace {

// Holds every FFmpeg object of one output. When memory is non-null, the muxer writes through
// WriteMemory into that string instead of a file, and the destructor releases the I/O context
// differently.
struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::string* memory = nullptr;
  ~Output() {
    // avcodec_free_context accepts a pointer to a null context, so an output with only audio or
    // only video needs no check here.
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) {
      if (memory != nullptr) {
        // A context made by avio_alloc_context is not closed with avio_closep. Its buffer, which
        // FFmpeg may have replaced, is freed through the pb field first, and then the context
        // itself.
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      } else if (format->pb != nullptr) {
        // File output opened by avio_open is closed with avio_closep, which flushes and nulls pb.
        avio_closep(&format->pb);
      }
      avformat_free_context(format);
    }
  }
};

int WriteMemory(void* opaque, uint8_t* buf, int size) {  // FFmpeg 5 signature
  // Appends all size bytes to the string passed as opaque and reports them all as written, so the
  // muxer never sees a short write.
  static_cast<std::string*>(opaque)->append(reinterpret_cast<char*>(buf),
                                            static_cast<size_t>(size));
  return size;
}

// Maps a kind to a libavformat short muxer name. The return after the switch only covers values
// outside the enum.
const char* MuxerOf(MediaKind kind) {
  switch (kind) {
    case MediaKind::kMpeg1System:
      return "mpeg";
    case MediaKind::kMpeg2Program:
      return "vob";
    case MediaKind::kMpeg2Transport:
      return "mpegts";
    case MediaKind::kAviMpeg4:
      return "avi";
    case MediaKind::kWav:
      return "wav";
    case MediaKind::kMp3:
      return "mp3";
    case MediaKind::kWma:
      return "asf";
  }
  return "mpeg";
}

bool HasVideo(MediaKind kind) {
  return kind == MediaKind::kMpeg1System || kind == MediaKind::kMpeg2Program ||
         kind == MediaKind::kMpeg2Transport || kind == MediaKind::kAviMpeg4;
}

// Called only for kinds where HasVideo is true. The default branch serves both kMpeg2Program and
// kMpeg2Transport.
const AVCodec* VideoCodecOf(MediaKind kind) {
  switch (kind) {
    case MediaKind::kMpeg1System:
      return avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    case MediaKind::kAviMpeg4:
      return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    default:
      return avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
  }
}

const AVCodec* AudioCodecOf(MediaKind kind) {
  switch (kind) {
    case MediaKind::kAviMpeg4:
    case MediaKind::kWav:
      return avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    // Falls back to MP2 when the build has no MP3 encoder.
    case MediaKind::kMp3: {
      const AVCodec* lame = avcodec_find_encoder(AV_CODEC_ID_MP3);
      return lame != nullptr ? lame : avcodec_find_encoder(AV_CODEC_ID_MP2);
    }
    case MediaKind::kWma:
      return avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    default:
      return avcodec_find_encoder(AV_CODEC_ID_MP2);
  }
}

// Sends one frame, or null to start flushing, then writes every packet the encoder has ready until
// receive returns anything other than 0 (more input needed, or end of stream after a flush). A
// failed write sets the result to false but keeps receiving, so the encoder is still emptied.
bool Drain(AVCodecContext* codec, AVStream* stream, AVFormatContext* format, AVFrame* frame) {
  if (avcodec_send_frame(codec, frame) < 0) {
    return false;
  }
  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  while (avcodec_receive_packet(codec, packet) == 0) {
    // avformat_write_header may replace the stream time_base set in Open, so packet times are
    // converted from codec ticks to the stream's own base.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) {
      ok = false;
    }
  }
  av_packet_free(&packet);
  return ok;
}

// Picture n is a flat grey at LumaOfFrame(n) with neutral chroma 128 in the half-width,
// half-height 4:2:0 planes, plus a 16-pixel-wide box of luma 235 on rows 8 to 23.
void Paint(AVFrame* picture, int n) {
  const int luma = LumaOfFrame(n);
  for (int y = 0; y < picture->height; ++y) {
    std::memset(picture->data[0] + y * picture->linesize[0], luma,
                static_cast<size_t>(picture->width));
  }
  for (int y = 0; y < picture->height / 2; ++y) {
    std::memset(picture->data[1] + y * picture->linesize[1], 128,
                static_cast<size_t>(picture->width / 2));
    std::memset(picture->data[2] + y * picture->linesize[2], 128,
                static_cast<size_t>(picture->width / 2));
  }
  // A small box that moves, so motion search has something to do.
  const int x0 = (n * 4) % std::max(1, picture->width - 16);
  // The box moves 4 pixels per picture and wraps at width-16. For example, at width 160 and n=40,
  // x0 = 160 % 144 = 16.
  for (int y = 8; y < 24 && y < picture->height; ++y) {
    std::memset(picture->data[0] + y * picture->linesize[0] + x0, 235, 16);
  }
}

// Audio is added when the recipe asks for it or when the kind has no video, so the audio-only
// kinds always get an audio stream. With both, video is stream 0 and audio is stream 1. On any
// failure this returns false at once and leaves the partly built Output to its destructor.
bool Open(Output& out, const MediaRecipe& wanted, const char* path) {
  if (out.memory != nullptr) {
    if (avformat_alloc_output_context2(&out.format, nullptr, MuxerOf(wanted.kind), nullptr) < 0) {
      return false;
    }
    // In memory mode the muxer gets no file name and writes through a 4096-byte, write-only
    // AVIOContext that hands each filled buffer to WriteMemory.
    auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
    out.format->pb = avio_alloc_context(buffer, 4096, 1, out.memory, nullptr, WriteMemory, nullptr);
  } else if (avformat_alloc_output_context2(&out.format, nullptr, MuxerOf(wanted.kind), path) < 0 ||
             avio_open(&out.format->pb, path, AVIO_FLAG_WRITE) < 0) {
    return false;
  }
  // Muxers that carry codec setup in the container header need the encoders to put it in
  // extradata. avcodec_parameters_from_context copies it once the codec is open.
  const bool globalHeader = (out.format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  if (HasVideo(wanted.kind)) {
    const AVCodec* codec = VideoCodecOf(wanted.kind);
    out.video = avcodec_alloc_context3(codec);
    out.video->width = wanted.width;
    out.video->height = wanted.height;
    out.video->pix_fmt = AV_PIX_FMT_YUV420P;
    out.video->time_base = AVRational{1, wanted.fps};
    out.video->framerate = AVRational{wanted.fps, 1};
    out.video->bit_rate = 400000;
    // Key frames come at most 6 pictures apart, with up to 2 B-frames between references for the
    // MPEG kinds.
    out.video->gop_size = 6;
    // Without B-frames, decode order equals display order for the AVI MPEG-4 clip.
    out.video->max_b_frames = wanted.kind == MediaKind::kAviMpeg4 ? 0 : 2;
    if (globalHeader) {
      out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    out.videoStream = avformat_new_stream(out.format, nullptr);
    if (avcodec_open2(out.video, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(out.videoStream->codecpar, out.video) < 0) {
      return false;
    }
    out.videoStream->time_base = out.video->time_base;
  }
  if (wanted.audio || !HasVideo(wanted.kind)) {
    const AVCodec* codec = AudioCodecOf(wanted.kind);
    out.audio = avcodec_alloc_context3(codec);
    out.audio->sample_rate = wanted.sampleRate;
    // Takes the encoder's first listed sample format, or S16 when it lists none. FillSound handles
    // only S16, S16P, S32P and FLTP.
    out.audio->sample_fmt =
        codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // Always two channels. With 16-bit PCM that makes 4 bytes per sample frame.
    av_channel_layout_default(&out.audio->ch_layout, 2);
    out.audio->bit_rate = 128000;
    // One tick per sample, so Encode can count audio pts in samples.
    out.audio->time_base = AVRational{1, wanted.sampleRate};
    if (globalHeader) {
      out.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    out.audioStream = avformat_new_stream(out.format, nullptr);
    if (avcodec_open2(out.audio, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(out.audioStream->codecpar, out.audio) < 0) {
      return false;
    }
    out.audioStream->time_base = out.audio->time_base;
  }
  return avformat_write_header(out.format, nullptr) >= 0;
}

// Writes a 440 Hz sine at 0.2 of full scale into every channel. Time continues from sample index
// first, so consecutive frames join without a phase jump; at 44100 Hz, first=1024 starts at
// t≈0.0232 s. Packed S16 interleaves the channels in plane 0, while planar formats use one plane
// per channel. Any other format returns false, which stops Encode.
bool FillSound(AVFrame* sound, int64_t first) {
  // The encoder may still reference the previous buffer; av_frame_make_writable gives this frame
  // its own copy before it is overwritten.
  if (av_frame_make_writable(sound) < 0) {
    return false;
  }
  for (int i = 0; i < sound->nb_samples; ++i) {
    const double t = static_cast<double>(first + i) / sound->sample_rate;
    const double v = 0.2 * std::sin(2 * M_PI * 440 * t);
    for (int c = 0; c < sound->ch_layout.nb_channels; ++c) {
      switch (sound->format) {
        case AV_SAMPLE_FMT_S16:
          reinterpret_cast<int16_t*>(sound->data[0])[i * sound->ch_layout.nb_channels + c] =
              static_cast<int16_t>(v * 32767);
          break;
        case AV_SAMPLE_FMT_S16P:
          reinterpret_cast<int16_t*>(sound->data[c])[i] = static_cast<int16_t>(v * 32767);
          break;
        case AV_SAMPLE_FMT_S32P:
          reinterpret_cast<int32_t*>(sound->data[c])[i] = static_cast<int32_t>(v * 2147483647.0);
          break;
        case AV_SAMPLE_FMT_FLTP:
          reinterpret_cast<float*>(sound->data[c])[i] = static_cast<float>(v);
          break;
        default:
          return false;
      }
    }
  }
  return true;
}

// One picture and one sound frame are reused for the whole run. For each picture index i, picture
// i is encoded, then audio frames follow until the sample count reaches the end time of picture i,
// so packets reach the muxer roughly in time order. Both encoders are then flushed and the trailer
// written. With no video, frames is 0, and the first pass encodes all the audio.
bool Encode(Output& out, const MediaRecipe& wanted) {
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  bool ok = true;
  if (out.video != nullptr) {
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = wanted.width;
    picture->height = wanted.height;
    ok = av_frame_get_buffer(picture, 0) >= 0;
  }
  if (ok && out.audio != nullptr) {
    sound->format = out.audio->sample_fmt;
    // A frame_size of 0 means the encoder takes any frame length, as PCM does; 1024 samples are
    // used then.
    sound->nb_samples = out.audio->frame_size > 0 ? out.audio->frame_size : 1024;
    sound->sample_rate = out.audio->sample_rate;
    av_channel_layout_copy(&sound->ch_layout, &out.audio->ch_layout);
    ok = av_frame_get_buffer(sound, 0) >= 0;
  }
  // With video, the length follows the picture count: 25 frames at 25 fps gives 1.0 s, or 44100
  // samples at 44100 Hz.
  const double seconds =
      out.video != nullptr ? static_cast<double>(wanted.frames) / wanted.fps : wanted.audioSeconds;
  const int64_t totalSamples = static_cast<int64_t>(seconds * wanted.sampleRate);
  int64_t samples = 0;
  const int frames = out.video != nullptr ? wanted.frames : 0;
  for (int i = 0; ok && (i < frames || samples < totalSamples); ++i) {
    if (i < frames) {
      ok = av_frame_make_writable(picture) >= 0;
      Paint(picture, i);
      // The video codec time base is 1/fps, so pts is the picture index.
      picture->pts = i;
      ok = ok && Drain(out.video, out.videoStream, out.format, picture);
    }
    // Samples due by the end of picture i: for i=0 at 25 fps and 44100 Hz, 1764. With 1152-sample
    // layer 2 frames, two frames (2304 samples) are encoded, and the surplus counts toward the
    // next picture.
    const int64_t due = out.video != nullptr
                            ? std::min<int64_t>(totalSamples, (i + 1) * wanted.sampleRate / wanted.fps)
                            : totalSamples;
    while (ok && out.audio != nullptr && samples < due) {
      ok = FillSound(sound, samples);
      sound->pts = samples;
      ok = ok && Drain(out.audio, out.audioStream, out.format, sound);
      // Whole frames only, so the audio can run past totalSamples by up to one frame. For example,
      // 44100 samples in 1152-sample frames become 39 frames, or 44928 samples.
      samples += sound->nb_samples;
    }
  }
  if (ok && out.video != nullptr) {
    // A null frame puts the encoder into draining, so held-back B-frames and the audio tail are
    // written before the trailer.
    ok = Drain(out.video, out.videoStream, out.format, nullptr);
  }
  if (ok && out.audio != nullptr) {
    ok = Drain(out.audio, out.audioStream, out.format, nullptr);
  }
  ok = ok && av_write_trailer(out.format) >= 0;
  av_frame_free(&picture);
  av_frame_free(&sound);
  return ok;
}

}  // namespace

int LumaOfFrame(int n) {
  // Grey levels step by 4 from 30 and wrap after 50 pictures, staying within 30..226 inside video
  // range 16..235. Picture 24 gets 126, and the 25 pictures of a default clip all differ.
  return 30 + (n * 4) % 200;
}

// The muxers' advice on compliance is of no interest to the tests.
class QuietFfmpeg {
 public:
  // Saves FFmpeg's process-wide log level and shows only fatal messages until the destructor
  // restores the saved level.
  QuietFfmpeg() : level_(av_log_get_level()) { av_log_set_level(AV_LOG_FATAL); }
  ~QuietFfmpeg() { av_log_set_level(level_); }

 private:
  int level_;
};

bool MakeMedia(const std::filesystem::path& path, const MediaRecipe& wanted) {
  QuietFfmpeg quiet;
  Output out;
  // Encode runs only after Open succeeds. The file is closed when out is destroyed at the end of
  // this function.
  bool ok = Open(out, wanted, path.c_str()) && Encode(out, wanted);
  if (!ok) {
    std::fprintf(stderr, "MakeMedia: cannot make %s\n", path.c_str());
  }
  return ok;
}

// Forces the kind to an MPEG-2 program stream and returns the muxed bytes, or an empty string when
// opening or encoding fails.
std::string MakeProgramStreamBytes(const MediaRecipe& wanted) {
  QuietFfmpeg quiet;
  std::string bytes;
  Output out;
  out.memory = &bytes;
  MediaRecipe program = wanted;
  program.kind = MediaKind::kMpeg2Program;
  if (!Open(out, program, nullptr) || !Encode(out, program)) {
    return {};
  }
  // Pushes any bytes still held in the AVIOContext buffer through WriteMemory before the string is
  // copied out. out is destroyed only after that.
  avio_flush(out.format->pb);
  return bytes;
}

}  // namespace brisk::test
