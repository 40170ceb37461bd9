#pragma once

#include <cstdint>
#include <string>

#include "drivers/virtual/MpegEncoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace brisk {

// The box's MPEG encoder: MPEG-1 or MPEG-2 video and MPEG-1 layer II audio
// (libavcodec), multiplexed into an MPEG-1 system stream, an MPEG-2 program
// stream or a transport stream (libavformat). The multiplexed bytes go to the
// sink as they are made. Pictures and sound are handed in in time order: the
// caller keeps the sound up to the pictures. Built into the module
// "BoxEncoder.so" (see MpegEncoder.h).
class MpegStreamEncoder final : public MpegEncoder {
 public:
  MpegStreamEncoder();
  ~MpegStreamEncoder() override;
  MpegStreamEncoder(const MpegStreamEncoder&) = delete;
  MpegStreamEncoder& operator=(const MpegStreamEncoder&) = delete;

  bool Open(const StreamConfig& config, Sink sink, std::string* error) override;
  bool NextPicture(PlanarFrame* out) override;
  bool EncodePicture() override;
  int audioFrameSize() const override;
  bool EncodeAudio(const int16_t* samples) override;
  bool Finish() override;

  const StreamConfig& config() const override { return config_; }
  int64_t picturesEncoded() const override { return pictures_; }
  int64_t audioFramesEncoded() const override { return audioSamples_; }
  int64_t videoBytesEncoded() const override { return videoBytes_; }
  const std::string& lastError() const override { return error_; }

 private:
  bool OpenVideo();
  bool OpenAudio();
  bool OpenMuxer();
  // Sends frame (or null to drain) and writes out every packet it yields.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
  bool Fail(const std::string& what, int code = 0);
  void Close();
  friend struct MuxerOutput;

  StreamConfig config_;
  Sink sink_;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVFormatContext* muxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVFrame* sound_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t pictures_ = 0;
  int64_t audioSamples_ = 0;
  int64_t videoBytes_ = 0;
  bool headerWritten_ = false;
  bool finished_ = false;
  std::string error_;
};

}  // namespace brisk
