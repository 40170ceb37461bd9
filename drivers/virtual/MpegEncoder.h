#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drivers/virtual/PlanarFrame.h"
#include "drivers/virtual/StreamConfig.h"

namespace brisk {

// The box's MPEG encoder as the "Mpeg Out" pin drives it. The encoder itself
// (MpegStreamEncoder, on FFmpeg) lives in the module "BoxEncoder.so", which
// is loaded the first time a stream starts: programs that open the box only
// for its controls or its remote, such as the tray, never load FFmpeg.
class MpegEncoder {
 public:
  using Sink = std::function<void(const uint8_t* data, size_t size)>;

  virtual ~MpegEncoder() = default;

  // False with a reason when the encoders or the multiplexer cannot start.
  virtual bool Open(const StreamConfig& config, Sink sink, std::string* error) = 0;
  // The picture to draw the next frame into; valid until EncodePicture.
  virtual bool NextPicture(PlanarFrame* out) = 0;
  virtual bool EncodePicture() = 0;
  // Sound frames per EncodeAudio call.
  virtual int audioFrameSize() const = 0;
  // One block of audioFrameSize() interleaved 16-bit sample frames.
  virtual bool EncodeAudio(const int16_t* samples) = 0;
  // Drains both encoders and closes the stream.
  virtual bool Finish() = 0;

  virtual const StreamConfig& config() const = 0;
  virtual int64_t picturesEncoded() const = 0;
  virtual int64_t audioFramesEncoded() const = 0;
  // Bytes of coded video handed to the multiplexer so far (stuffing
  // included, headers of the multiplexer not).
  virtual int64_t videoBytesEncoded() const = 0;
  virtual const std::string& lastError() const = 0;
};

// A new encoder from the module beside the program; null, with the reason
// in *error, when the module cannot be loaded. The module stays loaded.
std::unique_ptr<MpegEncoder> CreateMpegEncoder(std::string* error);

}  // namespace brisk

// The module's one entry point.
extern "C" __attribute__((visibility("default"))) brisk::MpegEncoder* BriskCreateMpegEncoder();
