#pragma once

#include "drivers/virtual/CapturePin.h"

namespace brisk {

// "Audio Preview": the sound as 16-bit stereo PCM at the encoder's sampling
// rate (as it was when the pin connected), in blocks of 40 ms.
class AudioPreviewPin final : public CapturePin {
 public:
  explicit AudioPreviewPin(VirtualCaptureFilter* filter);

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;

 protected:
  void OnThreadStart() override;
  HRESULT FillBuffer(MediaSample* sample) override;

 private:
  int rate_ = 48000;
  int channels_ = 2;
  int64_t samples_ = 0;  // sample frames delivered
};

}  // namespace brisk
