#pragma once

#include <memory>
#include <vector>

#include "drivers/virtual/CapturePin.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "drivers/virtual/TiledFrameWriter.h"

namespace brisk {

// "Video Preview": the picture as macroblock-tiled 4:2:0 frames at the
// encoder's frame size and rate, as they were when the pin connected.
class VideoPreviewPin final : public CapturePin {
 public:
  explicit VideoPreviewPin(VirtualCaptureFilter* filter);

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;

 protected:
  void OnThreadStart() override;
  HRESULT FillBuffer(MediaSample* sample) override;

 private:
  int width_ = 0;
  int height_ = 0;
  int fpsNum_ = 25;
  int fpsDen_ = 1;
  int64_t frame_ = 0;
  std::unique_ptr<TestCardRenderer> renderer_;
  std::vector<uint8_t> planes_;
  TiledFrameWriter writer_;
};

}  // namespace brisk
