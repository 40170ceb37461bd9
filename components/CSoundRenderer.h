#pragma once

#include <atomic>
#include <memory>

#include "components/AlsaOutput.h"
#include "components/CRendererBase.h"

namespace brisk {

// "DirectX Sound": plays 8- or 16-bit PCM through ALSA when the machine has
// a sound card; otherwise it consumes the sound on the clock, as a
// player without speakers would. It offers its clock to the graph: the
// graph's program clock, on which both the sound and the pictures run.
class CSoundRenderer final : public CRendererBase, public IReferenceClock {
 public:
  explicit CSoundRenderer(bool useSoundCard = true);
  void* QueryInterface(const Guid& iid) override;

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT StartStreaming() override;
  void StopStreaming() override;
  void OnBeginFlush() override;
  void Render(const SamplePtr& sample) override;

  HRESULT GetTime(REFERENCE_TIME* time) override;

  bool playingOnCard() const { return output_.IsOpen(); }
  int64_t bytesRendered() const { return bytes_; }

 private:
  const bool useSoundCard_;
  AlsaOutput output_;
  std::atomic<int64_t> bytes_{0};
};

}  // namespace brisk
