/*
 * Serves the preview pin. It offers one tiled 4:2:0 media type at the encoder's current size and
 * rate, and accepts other tiled sizes within the encoder's limits. On its streaming thread it
 * draws each frame with TestCardRenderer into planar buffers, then tiles the frame into the sample
 * with TiledFrameWriter. Size and rate are taken from the connected media type when the thread
 * starts, so later encoder changes do not reach a running stream.
 */
#include "drivers/virtual/VideoPreviewPin.h"

#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/VirtualCaptureFilter.h"
#include "filters/colour/TiledFrameLayout.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr uint32_t kTiledFourCC = MakeFourCC('T', 'N', 'V', '2');
constexpr int kBuffers = 4;

// Fails for any format other than VideoInfo. A negative biHeight, meaning a top-down picture,
// gives its absolute value as the height.
bool SizeOf(const MediaType& mt, int* width, int* height, REFERENCE_TIME* frameTime) {
  VideoInfoHeader vih;
  if (mt.formattype != FORMAT_VideoInfo || !mt.GetFormat(vih)) {
    return false;
  }
  *width = vih.bmiHeader.biWidth;
  *height = vih.bmiHeader.biHeight < 0 ? -vih.bmiHeader.biHeight : vih.bmiHeader.biHeight;
  *frameTime = vih.AvgTimePerFrame;
  return true;
}

}  // namespace

VideoPreviewPin::VideoPreviewPin(VirtualCaptureFilter* filter)
    : CapturePin(filter, VirtualCaptureFilter::kVideoPreview, PIN_CATEGORY_PREVIEW) {}

// Only position 0 is this pin's own type; every other position goes to the base pin.
HRESULT VideoPreviewPin::GetMediaType(int position, MediaType* out) {
  if (position != 0) {
    return Pin::GetMediaType(position, out);
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  const StreamConfig config =
      StreamConfig::From(owner().device().Encoder(), owner().device().config().oldBitrateInterface);
  *out = MakeVideoType(MEDIASUBTYPE_TiledNV, config.width, config.height, 12, kTiledFourCC,
                       config.FrameDuration());
  return S_OK;
}

HRESULT VideoPreviewPin::CheckMediaType(const MediaType& mt) {
  int width = 0;
  int height = 0;
  REFERENCE_TIME frameTime = 0;
  if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_TiledNV ||
      !SizeOf(mt, &width, &height, &frameTime)) {
    return S_FALSE;
  }
  // The encoder's sizes: whole macroblocks across, whole line pairs down.
  return width >= 16 && width <= 720 && width % 16 == 0 && height >= 2 && height <= 576 &&
                 height % 2 == 0
             ? S_OK
             : S_FALSE;
}

// Asks for at least four buffers, each able to hold one planar frame of width*height*3/2 bytes
// (622080 at 720x576). Fails if the allocator grants less space than that.
HRESULT VideoPreviewPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  int width = 0;
  int height = 0;
  REFERENCE_TIME frameTime = 0;
  if (!SizeOf(mediaType_, &width, &height, &frameTime)) {
    return E_UNEXPECTED;
  }
  AllocatorProperties want = *props;
  want.cBuffers = std::max(want.cBuffers, kBuffers);
  want.cbBuffer = std::max(want.cbBuffer, width * height * 3 / 2);
  want.cbAlign = std::max(want.cbAlign, 1);
  AllocatorProperties got;
  HRESULT hr = allocator->SetProperties(want, &got);
  if (Failed(hr)) {
    return hr;
  }
  return got.cbBuffer >= width * height * 3 / 2 && got.cBuffers >= 1 ? S_OK : E_FAIL;
}

// A zero or negative frame time falls back to the encoder's frame duration. Any frame time other
// than exactly a twenty-fifth of a second is treated as 30000/1001 fps.
void VideoPreviewPin::OnThreadStart() {
  REFERENCE_TIME frameTime = 0;
  SizeOf(mediaType_, &width_, &height_, &frameTime);
  if (frameTime <= 0) {
    frameTime = StreamConfig::From(owner().device().Encoder(), true).FrameDuration();
  }
  // 25 fps or 30000/1001 fps, as the frame time says.
  if (frameTime == kUnitsPerSecond / 25) {
    fpsNum_ = 25;
    fpsDen_ = 1;
  } else {
    fpsNum_ = 30000;
    fpsDen_ = 1001;
  }
  frame_ = 0;
  renderer_ = std::make_unique<TestCardRenderer>(width_, height_, fpsNum_, fpsDen_);
  planes_.resize(static_cast<size_t>(width_) * height_ * 3 / 2);
}

HRESULT VideoPreviewPin::FillBuffer(MediaSample* sample) {
  // Frame n starts at n*fpsDen/fpsNum seconds, expressed in reference-time units; for example,
  // frame 3 at 25 fps starts at 0.12 s.
  const REFERENCE_TIME start = frame_ * kUnitsPerSecond * fpsDen_ / fpsNum_;
  if (PastLimit(start)) {
    return S_FALSE;
  }
  if (!WaitForMediaTime(start)) {
    return S_FALSE;
  }
  PlanarFrame frame;
  frame.width = width_;
  frame.height = height_;
  frame.plane[0] = planes_.data();
  // The planes are contiguous in planes_: Y takes w*h bytes, then U and V take w*h/4 each, which
  // matches the width/2 chroma strides.
  frame.plane[1] = frame.plane[0] + static_cast<size_t>(width_) * height_;
  frame.plane[2] = frame.plane[1] + static_cast<size_t>(width_) * height_ / 4;
  frame.stride[0] = width_;
  frame.stride[1] = frame.stride[2] = width_ / 2;
  renderer_->Render(owner().device().CurrentScene(), frame_, owner().wallStart(), frame);

  const TiledFrameLayout layout(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_),
                                static_cast<size_t>(width_), false);
  const auto bytes = static_cast<int32_t>(width_ * height_ * 3 / 2);
  // If the sample is smaller than one planar frame, or the layout needs more than that, the fill
  // ends without writing.
  if (!layout.valid() || sample->GetSize() < bytes ||
      layout.RequiredBytes() > static_cast<size_t>(bytes)) {
    return E_UNEXPECTED;
  }
  writer_.Write(frame, layout, sample->data());
  sample->SetActualDataLength(bytes);
  REFERENCE_TIME stop = (frame_ + 1) * kUnitsPerSecond * fpsDen_ / fpsNum_;
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(true);
  // frame_ advances only after a sample has been written and stamped.
  sample->SetDiscontinuity(frame_ == 0);
  ++frame_;
  return S_OK;
}

}  // namespace brisk
