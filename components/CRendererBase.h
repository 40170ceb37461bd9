#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "graph/BaseFilter.h"
#include "graph/InputPin.h"

namespace brisk {

class CRendererBase;

class CRendererInputPin final : public InputPin {
 public:
  CRendererInputPin(CRendererBase* filter, std::string name);
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

 private:
  CRendererBase* owner_;
};

// The base of the renderers. Samples are presented on the graph's clock:
// one arriving while paused is shown at once and held until the graph
// runs; while running each waits for its start time (without a clock it
// is shown at once). The end of the stream becomes EC_COMPLETE once the
// last sample's time has come. A flush or a stop ends every wait.
class CRendererBase : public BaseFilter {
 public:
  CRendererBase(const Guid& clsid, std::string pinName);
  ~CRendererBase() override;

  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override;
  bool IsRenderer() const override { return true; }
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;

  // --- what a derived renderer says ---
  virtual HRESULT CheckInputType(const MediaType& mt) = 0;
  virtual HRESULT OnConnected(const MediaType& /*mt*/) { return S_OK; }
  virtual void OnDisconnected() {}
  virtual HRESULT StartStreaming() { return S_OK; }
  virtual void StopStreaming() {}
  // A flush begins: drop whatever the output still holds.
  virtual void OnBeginFlush() {}
  // Presents a sample now (on the streaming thread).
  virtual void Render(const SamplePtr& sample) = 0;

  // --- used by the pin ---
  HRESULT ReceiveSample(const SamplePtr& sample);
  void ReceiveEndOfStream();
  void Flush(bool begin);

  int64_t rendered() const { return rendered_; }
  CRendererInputPin* input() const { return pin_.get(); }

 private:
  // Waits until the stream time reaches time; false when a flush or a
  // state change ended the wait.
  bool WaitForTime(std::unique_lock<std::mutex>& lock, REFERENCE_TIME time);
  void Wake();

  std::unique_ptr<CRendererInputPin> pin_;
  std::mutex waitLock_;
  std::condition_variable wake_;
  bool flushing_ = false;
  bool holdingFrame_ = false;  // a picture is shown while paused
  bool endPending_ = false;
  bool haveLast_ = false;
  REFERENCE_TIME lastStop_ = 0;
  std::atomic<int64_t> rendered_{0};
};

}  // namespace brisk
