#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "drivers/virtual/BriskDevice.h"
#include "graph/BaseFilter.h"
#include "graph/DeviceInterfaces.h"
#include "graph/Interfaces.h"

namespace brisk {

class AudioPreviewPin;
class MpegOutPin;
class VideoPreviewPin;

// The filter bound from "Halvard Brisk": the box's capture side. Pins
// "Video Preview" (tiled 4:2:0 frames, preview category), "Mpeg Out" (the
// encoder's MPEG stream, capture category) and "Audio Preview" (PCM). It
// answers the encoder and device property sets, the picture controls and the
// analogue video decoder, all kept by the box.
//
// Output is paced to the graph clock like a live source; SetPaced(false)
// makes it run as fast as it can (tests, benchmarks), and SetMediaLimit ends
// every stream after that much media time with an end of stream.
class VirtualCaptureFilter final : public BaseFilter,
                                   public IKsPropertySet,
                                   public IAMVideoProcAmp,
                                   public IAMAnalogVideoDecoder {
 public:
  static constexpr Guid kClsid = Guid::FromString("{3E9A4C27-6B18-4D5F-A2C0-81F7D95B0E64}");
  static constexpr const char* kVideoPreview = "Video Preview";
  static constexpr const char* kMpegOut = "Mpeg Out";
  static constexpr const char* kAudioPreview = "Audio Preview";

  explicit VirtualCaptureFilter(std::shared_ptr<BriskDevice> device);
  ~VirtualCaptureFilter() override;
  void* QueryInterface(const Guid& iid) override;

  int GetPinCount() override { return 3; }
  Pin* GetPin(int n) override;
  // Streaming claims the box for this process: E_DEVICE_BUSY while another
  // process streams from it.
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Stop() override;

  // IKsPropertySet
  HRESULT Set(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
              const void* data, uint32_t dataLength) override;
  HRESULT Get(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
              void* data, uint32_t dataLength, uint32_t* returned) override;
  HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support) override;

  // IAMVideoProcAmp
  HRESULT GetRange(int32_t property, int32_t* min, int32_t* max, int32_t* steppingDelta,
                   int32_t* defaultValue, int32_t* capsFlags) override;
  HRESULT Set(int32_t property, int32_t value, int32_t flags) override;
  HRESULT Get(int32_t property, int32_t* value, int32_t* flags) override;

  // IAMAnalogVideoDecoder
  HRESULT get_AvailableTVFormats(int32_t* analogVideoStandard) override;
  HRESULT put_TVFormat(int32_t analogVideoStandard) override;
  HRESULT get_TVFormat(int32_t* analogVideoStandard) override;
  HRESULT get_HorizontalLocked(int32_t* locked) override;
  HRESULT put_VCRHorizontalLocking(int32_t vcrHorizontalLocking) override;
  HRESULT get_VCRHorizontalLocking(int32_t* vcrHorizontalLocking) override;
  HRESULT get_NumberOfLines(int32_t* numberOfLines) override;
  HRESULT put_OutputEnable(int32_t outputEnable) override;
  HRESULT get_OutputEnable(int32_t* outputEnable) override;

  void SetPaced(bool paced) { paced_ = paced; }
  bool paced() const { return paced_; }
  // 0: endless.
  void SetMediaLimit(REFERENCE_TIME limit) { mediaLimit_ = limit; }
  REFERENCE_TIME mediaLimit() const { return mediaLimit_; }

  BriskDevice& device() const { return *device_; }
  // The stream time now: the graph clock less the start time, or the time
  // since Run when the filter has no clock.
  REFERENCE_TIME StreamTimeNow() const;
  // Local time of day (seconds since 1970) at stream time 0 of this run.
  int64_t wallStart() const { return wallStart_; }
  // Tells the graph the box went away (once per run). While the MPEG stream
  // is connected the notice waits until that pin has closed its stream
  // (streamClosed), so whoever stops the graph on it finds the file whole.
  void ReportDeviceLost(bool streamClosed = false);

 private:
  void ReleaseClaim();  // under the filter lock

  std::shared_ptr<BriskDevice> device_;
  std::unique_ptr<VideoPreviewPin> videoPreview_;
  std::unique_ptr<MpegOutPin> mpegOut_;
  std::unique_ptr<AudioPreviewPin> audioPreview_;
  std::atomic<bool> paced_;
  std::atomic<REFERENCE_TIME> mediaLimit_{0};
  std::atomic<bool> lostReported_{false};
  bool started_ = false;  // under the filter lock
  std::atomic<int64_t> wallStart_{0};
  std::atomic<std::chrono::steady_clock::rep> runSteady_{0};
  bool claimed_ = false;  // holds the box's capture claim
};

}  // namespace brisk
