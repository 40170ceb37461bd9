#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/virtual/CapturePin.h"
#include "drivers/virtual/MpegEncoder.h"
#include "drivers/virtual/TestCardRenderer.h"

namespace brisk {

// "Mpeg Out": the encoder's multiplexed MPEG stream as the encoder
// properties set it up when the stream starts (each time the pin goes
// active). The pin renders and encodes one picture at a time, with the
// sound up to it, and delivers the bytes the multiplexer has made. When the
// encoder is told to stop (property 41) it drains and closes the stream, and
// a new stream begins when the graph runs again; at the media limit it closes
// the stream and ends it with an end of stream.
class MpegOutPin final : public CapturePin {
 public:
  static constexpr int32_t kBufferSize = 65536;
  static constexpr int kBuffers = 8;

  explicit MpegOutPin(VirtualCaptureFilter* filter);
  ~MpegOutPin() override;

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;
  HRESULT Run(REFERENCE_TIME start) override;

 protected:
  void OnThreadStart() override;
  void OnThreadEnd() override;
  HRESULT FillBuffer(MediaSample* sample) override;
  // A stop request that arrives while paused closes the stream at once, so
  // the next Run starts a new one.
  bool Interrupted() const override;
  bool EndsOnDeviceLoss() const override { return true; }

 private:
  enum class Phase { kStreaming, kStopped, kEnded };

  HRESULT StartStream();
  HRESULT EncodeNextFrame();
  void CloseStream(Phase next);
  // Waits until the graph runs again after an encoder stop.
  bool WaitForNextRun();
  // Media time of the next picture.
  REFERENCE_TIME NextPictureTime() const;

  std::unique_ptr<MpegEncoder> encoder_;
  std::unique_ptr<TestCardRenderer> renderer_;
  std::vector<uint8_t> pending_;
  size_t pendingAt_ = 0;
  std::vector<int16_t> sound_;
  Phase phase_ = Phase::kStreaming;
  int64_t soundFrames_ = 0;         // sound sample frames encoded in this stream
  REFERENCE_TIME streamStart_ = 0;  // media time of the stream's first picture
  REFERENCE_TIME nextTime_ = 0;     // where the next stream starts
  REFERENCE_TIME lastTime_ = 0;     // media time of the last picture encoded
  uint32_t stopsSeen_ = 0;
  std::atomic<uint64_t> runs_{0};
  uint64_t runsSeen_ = 0;
};

}  // namespace brisk
