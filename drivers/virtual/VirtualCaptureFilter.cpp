/*
 * Implements a capture filter that has three output pins and passes its property, picture-control
 * and video-decoder calls on to the shared BriskDevice, where that state lives. Pause from stopped
 * takes the device's capture claim when the device has a shared() object. Stop releases the claim,
 * and so does a failed pause that leaves the filter stopped. Run records the steady-clock and
 * wall-clock start of the stream timeline. StreamTimeNow uses that start when no graph clock is
 * set. ReportDeviceLost raises EC_DEVICE_LOST at most once between a pause from stopped and the
 * next.
 */
#include "drivers/virtual/VirtualCaptureFilter.h"

#include "drivers/virtual/AudioPreviewPin.h"
#include "drivers/virtual/MpegOutPin.h"
#include "drivers/virtual/VideoPreviewPin.h"
#include "platform/Clock.h"

namespace brisk {

// paced_ reads device_ after it has been moved in, which relies on device_ being declared before
// paced_.
VirtualCaptureFilter::VirtualCaptureFilter(std::shared_ptr<BriskDevice> device)
    : BaseFilter(kClsid), device_(std::move(device)), paced_(device_->paced()) {
  videoPreview_ = std::make_unique<VideoPreviewPin>(this);
  mpegOut_ = std::make_unique<MpegOutPin>(this);
  audioPreview_ = std::make_unique<AudioPreviewPin>(this);
}

// Stopping here releases any capture claim still held, so the box is free again once the filter is
// gone.
VirtualCaptureFilter::~VirtualCaptureFilter() {
  Stop();
}

void* VirtualCaptureFilter::QueryInterface(const Guid& iid) {
  if (iid == IKsPropertySet::kIid) {
    return static_cast<IKsPropertySet*>(this);
  }
  if (iid == IAMVideoProcAmp::kIid) {
    return static_cast<IAMVideoProcAmp*>(this);
  }
  if (iid == IAMAnalogVideoDecoder::kIid) {
    return static_cast<IAMAnalogVideoDecoder*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

// Indexes match GetPinCount's three pins: 0 video preview, 1 MPEG out, 2 audio preview; anything
// else gives null.
Pin* VirtualCaptureFilter::GetPin(int n) {
  switch (n) {
    case 0:
      return videoPreview_.get();
    case 1:
      return mpegOut_.get();
    case 2:
      return audioPreview_.get();
    default:
      return nullptr;
  }
}

HRESULT VirtualCaptureFilter::Pause() {
  std::lock_guard lock(lock_);
  // Only a pause from stopped takes the claim and resets the per-run flags; pausing a running
  // filter leaves them alone.
  if (state() == FilterState::kStopped) {
    // claimed_ prevents claiming twice, and a device without shared() needs no claim.
    if (!claimed_ && device_->shared() != nullptr) {
      if (!device_->shared()->ClaimCapture()) {
        return E_DEVICE_BUSY;
      }
      claimed_ = true;
    }
    // Clearing these lets the next run report a loss again and makes Run start a fresh timeline.
    lostReported_ = false;
    started_ = false;
  }
  HRESULT hr = BaseFilter::Pause();
  // If the base pause failed and the filter is still stopped, the claim is dropped so the box is
  // not held by a filter that never streamed.
  if (Failed(hr) && state() == FilterState::kStopped) {
    ReleaseClaim();
  }
  return hr;
}

HRESULT VirtualCaptureFilter::Stop() {
  HRESULT hr = BaseFilter::Stop();
  std::lock_guard lock(lock_);
  // Safe to call with no claim held; ReleaseClaim does nothing then.
  ReleaseClaim();
  return hr;
}

void VirtualCaptureFilter::ReleaseClaim() {
  if (claimed_) {
    // shared() is non-null here because claimed_ is only set after a successful claim through it.
    device_->shared()->ReleaseCapture();
    claimed_ = false;
  }
}

HRESULT VirtualCaptureFilter::Run(REFERENCE_TIME start) {
  {
    std::lock_guard lock(lock_);
    // The first run after a stop starts the streams' timeline; a run after a
    // pause carries it on.
    if (state() == FilterState::kStopped || !started_) {
      // The start is kept as a raw steady-clock count in an atomic, so StreamTimeNow can read it
      // without taking lock_.
      runSteady_ = std::chrono::steady_clock::now().time_since_epoch().count();
      wallStart_ = SystemClock().WallSeconds();
      started_ = true;
    }
  }
  return BaseFilter::Run(start);
}

REFERENCE_TIME VirtualCaptureFilter::StreamTimeNow() const {
  // With a graph clock, stream time follows that clock rather than the steady clock.
  if (GetSyncSource()) {
    return StreamTime();
  }
  const auto since = std::chrono::steady_clock::now().time_since_epoch() -
                     std::chrono::steady_clock::duration(runSteady_.load());
  // Converts to 100 ns units through whole microseconds: 1.5 s since Run gives 1,500,000 µs, which
  // becomes 15,000,000.
  return std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
}

void VirtualCaptureFilter::ReportDeviceLost(bool streamClosed) {
  // While the MPEG pin is connected, only the call made after that pin has closed its stream may
  // report the loss.
  if (!streamClosed && mpegOut_->IsConnected()) {
    return;
  }
  // exchange makes exactly one caller send the event, even if several threads report at once.
  if (!lostReported_.exchange(true)) {
    NotifyEvent(EC_DEVICE_LOST, 0, 0);
  }
}

// --- IKsPropertySet ---

HRESULT VirtualCaptureFilter::Set(const Guid& set, uint32_t id, const void* instance,
                                  uint32_t instanceLength, const void* data, uint32_t dataLength) {
  // The property sets are kept by the device, so every filter bound to the same box sees the same
  // values.
  return device_->Set(set, id, instance, instanceLength, data, dataLength);
}

HRESULT VirtualCaptureFilter::Get(const Guid& set, uint32_t id, const void* instance,
                                  uint32_t instanceLength, void* data, uint32_t dataLength,
                                  uint32_t* returned) {
  return device_->Get(set, id, instance, instanceLength, data, dataLength, returned);
}

HRESULT VirtualCaptureFilter::QuerySupported(const Guid& set, uint32_t id, uint32_t* support) {
  return device_->QuerySupported(set, id, support);
}

// --- IAMVideoProcAmp ---

HRESULT VirtualCaptureFilter::GetRange(int32_t property, int32_t* min, int32_t* max,
                                       int32_t* steppingDelta, int32_t* defaultValue,
                                       int32_t* capsFlags) {
  return device_->ProcAmpRange(property, min, max, steppingDelta, defaultValue, capsFlags);
}

HRESULT VirtualCaptureFilter::Set(int32_t property, int32_t value, int32_t flags) {
  return device_->ProcAmpSet(property, value, flags);
}

HRESULT VirtualCaptureFilter::Get(int32_t property, int32_t* value, int32_t* flags) {
  return device_->ProcAmpGet(property, value, flags);
}

// --- IAMAnalogVideoDecoder ---

HRESULT VirtualCaptureFilter::get_AvailableTVFormats(int32_t* analogVideoStandard) {
  if (analogVideoStandard == nullptr) {
    return E_POINTER;
  }
  *analogVideoStandard = BriskDevice::AvailableStandards();
  return S_OK;
}

HRESULT VirtualCaptureFilter::put_TVFormat(int32_t analogVideoStandard) {
  return device_->SetStandard(analogVideoStandard);
}

HRESULT VirtualCaptureFilter::get_TVFormat(int32_t* analogVideoStandard) {
  if (analogVideoStandard == nullptr) {
    return E_POINTER;
  }
  *analogVideoStandard = device_->standard();
  return S_OK;
}

HRESULT VirtualCaptureFilter::get_HorizontalLocked(int32_t* locked) {
  if (locked == nullptr) {
    return E_POINTER;
  }
  // When the box is unplugged, *locked is left untouched and the call fails.
  if (!device_->plugged()) {
    return kDeviceNotConnected;
  }
  *locked = device_->VideoLocked() ? 1 : 0;
  return S_OK;
}

HRESULT VirtualCaptureFilter::put_VCRHorizontalLocking(int32_t vcrHorizontalLocking) {
  // Any value is accepted here and S_OK is always returned; the device decides what the value
  // means.
  device_->SetVcrLocking(vcrHorizontalLocking);
  return S_OK;
}

HRESULT VirtualCaptureFilter::get_VCRHorizontalLocking(int32_t* vcrHorizontalLocking) {
  if (vcrHorizontalLocking == nullptr) {
    return E_POINTER;
  }
  *vcrHorizontalLocking = device_->vcrLocking();
  return S_OK;
}

HRESULT VirtualCaptureFilter::get_NumberOfLines(int32_t* numberOfLines) {
  if (numberOfLines == nullptr) {
    return E_POINTER;
  }
  // Any bit of a 525-line standard gives 525 lines; every other value, including 0, gives 625.
  constexpr int32_t k525 = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433 |
                           AnalogVideo_PAL_M | AnalogVideo_PAL_60;
  *numberOfLines = (device_->standard() & k525) != 0 ? 525 : 625;
  return S_OK;
}

HRESULT VirtualCaptureFilter::put_OutputEnable(int32_t outputEnable) {
  device_->SetOutputEnable(outputEnable);
  return S_OK;
}

HRESULT VirtualCaptureFilter::get_OutputEnable(int32_t* outputEnable) {
  if (outputEnable == nullptr) {
    return E_POINTER;
  }
  *outputEnable = device_->outputEnable();
  return S_OK;
}

}  // namespace brisk
