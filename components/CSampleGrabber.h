#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "components/CPassThroughFilter.h"
#include "components/ComponentInterfaces.h"

namespace brisk {

// "SampleGrabber": passes samples on and keeps a copy of the last one
// (when buffering is on), for stills taken during playback. In one-shot
// mode it takes one sample and then ends the stream. With its output
// unconnected it is the end of its stream and reports the completion.
class CSampleGrabber final : public CPassThroughFilter, public ISampleGrabber {
 public:
  CSampleGrabber();
  void* QueryInterface(const Guid& iid) override;
  bool IsRenderer() const override;

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT Transform(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;
  void StopStreaming() override;
  void OnEndFlush() override;

  HRESULT SetOneShot(bool oneShot) override;
  HRESULT SetMediaType(const MediaType* type) override;
  HRESULT GetConnectedMediaType(MediaType* type) override;
  HRESULT SetBufferSamples(bool buffer) override;
  HRESULT GetCurrentBuffer(int32_t* size, uint8_t* buffer) override;

 protected:
  HRESULT OnSample(const MediaSample& sample) override;

 private:
  mutable std::mutex lock_;
  std::optional<MediaType> wanted_;
  bool oneShot_ = false;
  bool buffering_ = false;
  bool shotTaken_ = false;
  bool haveSample_ = false;
  std::vector<uint8_t> buffer_;
};

}  // namespace brisk
