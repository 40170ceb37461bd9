#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace brisk {

// Turns decoded audio frames into interleaved signed 16-bit samples of a
// fixed channel count and the frame's own rate, with libswresample.
class AudioConverter {
 public:
  explicit AudioConverter(int channels) : channels_(channels) {}
  ~AudioConverter();
  AudioConverter(const AudioConverter&) = delete;
  AudioConverter& operator=(const AudioConverter&) = delete;

  // Appends the frame's samples to out; false when it cannot convert.
  bool Convert(const AVFrame* frame, std::vector<uint8_t>* out);
  void Reset();

 private:
  int channels_;
  SwrContext* context_ = nullptr;
  int inFormat_ = -1;
  int inRate_ = 0;
  int inChannels_ = 0;
};

}  // namespace brisk
