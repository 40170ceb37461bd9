#include "drivers/virtual/MpegStreamEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <new>

namespace brisk {

// The multiplexer writes through this into the sink.
struct MuxerOutput {
#if LIBAVFORMAT_VERSION_MAJOR >= 61
  static int Write(void* opaque, const uint8_t* data, int size){
#else
  static int Write(void* opaque, uint8_t* data, int size) {
#endif
      auto* self = static_cast<MpegStreamEncoder*>(opaque);
  if (size > 0 && self->sink_) {
    self->sink_(data, static_cast<size_t>(size));
  }
  return size;
}
};  // namespace brisk

namespace {

constexpr int kIoBufferSize = 32768;
// Video buffer verifier sizes (bits): the MPEG-2 main-profile maximum, and
// the VCD buffer for MPEG-1.
constexpr int kMpeg2Vbv = 1835008;
constexpr int kMpeg1Vbv = 327680;

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// A sample aspect ratio that shows the picture at 4:3.
AVRational FourByThree(int width, int height) {
  AVRational sar{4 * height, 3 * width};
  av_reduce(&sar.num, &sar.den, sar.num, sar.den, 255);
  return sar;
}

}  // namespace

MpegStreamEncoder::MpegStreamEncoder() = default;

MpegStreamEncoder::~MpegStreamEncoder() {
  Close();
}

bool MpegStreamEncoder::Fail(const std::string& what, int code) {
  error_ = code != 0 ? what + ": " + ErrorText(code) : what;
  return false;
}

void MpegStreamEncoder::Close() {
  if (muxer_ != nullptr) {
    avformat_free_context(muxer_);
    muxer_ = nullptr;
  }
  if (io_ != nullptr) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  av_frame_free(&picture_);
  av_frame_free(&sound_);
  av_packet_free(&packet_);
}

bool MpegStreamEncoder::Open(const StreamConfig& config, Sink sink, std::string* error) {
  Close();
  config_ = config;
  sink_ = std::move(sink);
  pictures_ = 0;
  audioSamples_ = 0;
  videoBytes_ = 0;
  headerWritten_ = false;
  finished_ = false;
  packet_ = av_packet_alloc();
  bool ok = packet_ != nullptr && OpenVideo() && OpenAudio() && OpenMuxer();
  if (!ok) {
    if (error_.empty()) {
      error_ = "out of memory";
    }
    if (error != nullptr) {
      *error = error_;
    }
    Close();
  }
  return ok;
}

bool MpegStreamEncoder::OpenVideo() {
  const AVCodecID id = config_.mpeg2Video ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG1VIDEO;
  const AVCodec* codec = avcodec_find_encoder(id);
  if (codec == nullptr) {
    return Fail("no MPEG video encoder");
  }
  video_ = avcodec_alloc_context3(codec);
  if (video_ == nullptr) {
    return Fail("out of memory");
  }
  video_->width = config_.width;
  video_->height = config_.height;
  video_->pix_fmt = AV_PIX_FMT_YUV420P;
  video_->time_base = AVRational{config_.fpsDen, config_.fpsNum};
  video_->framerate = AVRational{config_.fpsNum, config_.fpsDen};
  video_->sample_aspect_ratio = FourByThree(config_.width, config_.height);
  video_->gop_size = config_.gopN;
  video_->max_b_frames = config_.gopM - 1;
  video_->bit_rate = config_.videoBitrate;
  video_->rc_buffer_size = config_.mpeg2Video ? kMpeg2Vbv : kMpeg1Vbv;
  if (config_.vbr) {
    video_->rc_max_rate = config_.peakBitrate;
  } else {
    video_->rc_max_rate = config_.videoBitrate;
    video_->rc_min_rate = config_.videoBitrate;
  }
  // A buffer that the largest start-up delay (vbv_delay) can still describe,
  // so a constant bitrate stream is marked as one.
  const int64_t delayBound = video_->rc_max_rate * 0xFFFF / 90000;
  if (video_->rc_buffer_size > delayBound) {
    video_->rc_buffer_size = static_cast<int>(delayBound);
  }
  if (!config_.mpeg2Video) {
    video_->qmin = 4;  // MPEG-1 intra coefficients overflow at the finest steps
  }
  if (config_.closedGop) {
    video_->flags |= AV_CODEC_FLAG_CLOSED_GOP;
  }
  // One core, a hardware-like fixed GOP, the fast decisions. Like a hardware
  // encoder, the motion search keeps within +-32 pixels and bidirectional
  // blocks take the forward and backward vectors as found, without a joint
  // refinement (together some 10 to 15 % of the encoding time).
  video_->thread_count = 1;
  av_opt_set_int(video_, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
  av_opt_set_int(video_, "mbd", 0, AV_OPT_SEARCH_CHILDREN);
  video_->me_range = 32;
  video_->bidir_refine = 0;
  if (config_.closedGop) {
    // A closed GOP would otherwise start one picture early to keep its B
    // pictures from looking back.
    av_opt_set(video_, "mpv_flags", "+strict_gop", AV_OPT_SEARCH_CHILDREN);
  }
  int rc = avcodec_open2(video_, codec, nullptr);
  if (rc < 0) {
    return Fail("cannot open the video encoder", rc);
  }
  picture_ = av_frame_alloc();
  if (picture_ == nullptr) {
    return Fail("out of memory");
  }
  picture_->format = video_->pix_fmt;
  picture_->width = video_->width;
  picture_->height = video_->height;
  rc = av_frame_get_buffer(picture_, 0);
  return rc >= 0 || Fail("cannot allocate a picture", rc);
}

bool MpegStreamEncoder::OpenAudio() {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (codec == nullptr) {
    return Fail("no MPEG audio encoder");
  }
  audio_ = avcodec_alloc_context3(codec);
  if (audio_ == nullptr) {
    return Fail("out of memory");
  }
  audio_->sample_fmt = AV_SAMPLE_FMT_S16;
  audio_->sample_rate = config_.audioRate;
  audio_->bit_rate = config_.audioBitrate;
  audio_->time_base = AVRational{1, config_.audioRate};
  av_channel_layout_default(&audio_->ch_layout, config_.audioChannels);
  audio_->thread_count = 1;
  int rc = avcodec_open2(audio_, codec, nullptr);
  if (rc < 0) {
    return Fail("cannot open the audio encoder", rc);
  }
  sound_ = av_frame_alloc();
  if (sound_ == nullptr) {
    return Fail("out of memory");
  }
  sound_->format = audio_->sample_fmt;
  sound_->nb_samples = audio_->frame_size;
  sound_->sample_rate = audio_->sample_rate;
  rc = av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
  if (rc >= 0) {
    rc = av_frame_get_buffer(sound_, 0);
  }
  return rc >= 0 || Fail("cannot allocate sound", rc);
}

bool MpegStreamEncoder::OpenMuxer() {
  int rc = avformat_alloc_output_context2(&muxer_, nullptr, config_.MuxerName(), nullptr);
  if (rc < 0 || muxer_ == nullptr) {
    return Fail("cannot make the multiplexer", rc);
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) {
    return Fail("out of memory");
  }
  io_ = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &MuxerOutput::Write, nullptr);
  if (io_ == nullptr) {
    av_free(buffer);
    return Fail("out of memory");
  }
  io_->seekable = 0;
  muxer_->pb = io_;
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  videoStream_ = avformat_new_stream(muxer_, nullptr);
  audioStream_ = avformat_new_stream(muxer_, nullptr);
  if (videoStream_ == nullptr || audioStream_ == nullptr) {
    return Fail("out of memory");
  }
  videoStream_->time_base = video_->time_base;
  audioStream_->time_base = audio_->time_base;
  rc = avcodec_parameters_from_context(videoStream_->codecpar, video_);
  if (rc >= 0) {
    rc = avcodec_parameters_from_context(audioStream_->codecpar, audio_);
  }
  if (rc < 0) {
    return Fail("cannot describe the streams", rc);
  }
#if LIBAVCODEC_VERSION_INT < AV_VERSION_INT(60, 31, 100)
  // The multiplexer sizes its buffers from the encoder's buffer properties.
  for (int i = 0; i < video_->nb_coded_side_data; ++i) {
    const AVPacketSideData& side = video_->coded_side_data[i];
    uint8_t* copy = av_stream_new_side_data(videoStream_, side.type, side.size);
    if (copy == nullptr) {
      return Fail("out of memory");
    }
    std::memcpy(copy, side.data, side.size);
  }
#endif
  AVDictionary* options = nullptr;
  if (config_.muxRate > 0) {
    av_dict_set_int(&options, "muxrate", config_.muxRate, 0);
  }
  rc = avformat_write_header(muxer_, &options);
  av_dict_free(&options);
  if (rc < 0) {
    return Fail("cannot start the multiplexer", rc);
  }
  headerWritten_ = true;
  return true;
}

bool MpegStreamEncoder::NextPicture(PlanarFrame* out) {
  if (picture_ == nullptr || finished_) {
    return false;
  }
  // The encoder may still hold the last picture for its B-frames: then the
  // next one gets a buffer of its own (not a copy, as it is drawn whole).
  if (av_frame_is_writable(picture_) == 0) {
    av_frame_unref(picture_);
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    const int rc = av_frame_get_buffer(picture_, 0);
    if (rc < 0) {
      return Fail("cannot get a picture", rc);
    }
  }
  out->width = picture_->width;
  out->height = picture_->height;
  for (int p = 0; p < 3; ++p) {
    out->plane[p] = picture_->data[p];
    out->stride[p] = picture_->linesize[p];
  }
  return true;
}

bool MpegStreamEncoder::EncodePicture() {
  if (picture_ == nullptr || finished_) {
    return false;
  }
  picture_->pts = pictures_++;
  return Encode(video_, videoStream_, picture_);
}

int MpegStreamEncoder::audioFrameSize() const {
  return audio_ != nullptr ? audio_->frame_size : 0;
}

bool MpegStreamEncoder::EncodeAudio(const int16_t* samples) {
  if (sound_ == nullptr || finished_) {
    return false;
  }
  int rc = av_frame_make_writable(sound_);
  if (rc < 0) {
    return Fail("cannot get a sound frame", rc);
  }
  std::memcpy(sound_->data[0], samples,
              static_cast<size_t>(sound_->nb_samples) * config_.audioChannels * sizeof(int16_t));
  sound_->pts = audioSamples_;
  audioSamples_ += sound_->nb_samples;
  return Encode(audio_, audioStream_, sound_);
}

bool MpegStreamEncoder::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  int rc = avcodec_send_frame(codec, frame);
  if (rc < 0 && !(frame == nullptr && rc == AVERROR_EOF)) {
    return Fail("the encoder refused a frame", rc);
  }
  for (;;) {
    rc = avcodec_receive_packet(codec, packet_);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
      break;
    }
    if (rc < 0) {
      return Fail("the encoder failed", rc);
    }
    if (stream == audioStream_ && config_.dualChannel && packet_->size >= 4 &&
        av_packet_make_writable(packet_) >= 0) {
      // Layer II codes stereo and dual channel alike; only the mode bits of
      // the header differ.
      packet_->data[3] = static_cast<uint8_t>((packet_->data[3] & 0x3F) | 0x80);
    }
    if (stream == videoStream_) {
      videoBytes_ += packet_->size;
    }
    av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    rc = av_interleaved_write_frame(muxer_, packet_);
    if (rc < 0) {
      return Fail("the multiplexer failed", rc);
    }
  }
  // Hand every finished pack on at once.
  avio_flush(io_);
  return true;
}

bool MpegStreamEncoder::Finish() {
  if (finished_ || !headerWritten_) {
    return false;
  }
  finished_ = true;
  bool ok = Encode(video_, videoStream_, nullptr) && Encode(audio_, audioStream_, nullptr);
  int rc = av_write_trailer(muxer_);
  if (rc < 0 && ok) {
    ok = Fail("cannot close the stream", rc);
  }
  avio_flush(io_);
  if (config_.container != StreamConfig::Container::kTransport && sink_) {
    // A program or system stream ends with its end code; the multiplexer
    // leaves it out.
    static constexpr uint8_t kEndCode[4] = {0x00, 0x00, 0x01, 0xB9};
    sink_(kEndCode, sizeof kEndCode);
  }
  return ok;
}

}  // namespace brisk

brisk::MpegEncoder* BriskCreateMpegEncoder() {
  return new (std::nothrow) brisk::MpegStreamEncoder();
}
