#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "drivers/virtual/PlanarFrame.h"
#include "drivers/virtual/StreamConfig.h"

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
// caller keeps the sound up to the pictures.
class MpegStreamEncoder {
 public:
  using Sink = std::function<void(const uint8_t* data, size_t size)>;

  MpegStreamEncoder();
  ~MpegStreamEncoder();
  MpegStreamEncoder(const MpegStreamEncoder&) = delete;
  MpegStreamEncoder& operator=(const MpegStreamEncoder&) = delete;

  // False with a reason when the encoders or the multiplexer cannot start.
  bool Open(const StreamConfig& config, Sink sink, std::string* error);
  // The picture to draw the next frame into; valid until EncodePicture.
  bool NextPicture(PlanarFrame* out);
  bool EncodePicture();
  // Sound frames per EncodeAudio call.
  int audioFrameSize() const;
  // One block of audioFrameSize() interleaved 16-bit sample frames.
  bool EncodeAudio(const int16_t* samples);
  // Drains both encoders and closes the stream.
  bool Finish();

  const StreamConfig& config() const { return config_; }
  int64_t picturesEncoded() const { return pictures_; }
  int64_t audioFramesEncoded() const { return audioSamples_; }
  // Bytes of coded video handed to the multiplexer so far (stuffing
  // included, headers of the multiplexer not).
  int64_t videoBytesEncoded() const { return videoBytes_; }
  const std::string& lastError() const { return error_; }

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
