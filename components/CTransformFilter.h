#pragma once

#include <memory>
#include <string>

#include "components/CTransformPins.h"
#include "graph/BaseFilter.h"

namespace brisk {

// The base of the one-in, one-out filters (decoders, converters, encoder,
// grabber, still capture). Samples are transformed on the upstream's
// thread, in Receive; derived classes deliver what they make with
// GetOutputBuffer and Deliver.
class CTransformFilter : public BaseFilter {
 public:
  CTransformFilter(const Guid& clsid, std::string inputName, std::string outputName);
  ~CTransformFilter() override;

  int GetPinCount() override { return 2; }
  Pin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;

  // --- what a derived filter says ---
  virtual HRESULT CheckInputType(const MediaType& mt) = 0;
  // The types the output offers for the connected input type.
  virtual HRESULT GetOutputType(int position, MediaType* out) = 0;
  // Default: one of the offered types, by major type, subtype and format.
  virtual HRESULT CheckOutputType(const MediaType& mt);
  virtual void OutputBuffers(const MediaType& type, int32_t* count, int32_t* size);
  virtual HRESULT OnInputConnected(const MediaType& /*mt*/) { return S_OK; }
  virtual void OnInputDisconnected() {}
  virtual HRESULT OnOutputConnected(const MediaType& /*mt*/) { return S_OK; }
  // From stopped to paused, and after the filter stopped (no Receive runs).
  virtual HRESULT StartStreaming() { return S_OK; }
  virtual void StopStreaming() {}
  // Called with the input's receive lock held.
  virtual HRESULT Transform(const SamplePtr& sample) = 0;
  // Drains before the end of stream goes on; the default passes it on.
  virtual HRESULT EndOfStream();
  virtual void OnBeginFlush() {}
  // Called with the receive lock held.
  virtual void OnEndFlush() {}

  CTransformInputPin* input() const { return input_.get(); }
  CTransformOutputPin* output() const { return output_.get(); }

 protected:
  // A buffer of the output's allocator; VFW_E_WRONG_STATE once stopping.
  HRESULT GetOutputBuffer(SamplePtr* out);
  // Passes a sample on; S_OK when the output is not connected.
  HRESULT DeliverOutput(const SamplePtr& sample);

 private:
  std::unique_ptr<CTransformInputPin> input_;
  std::unique_ptr<CTransformOutputPin> output_;
};

}  // namespace brisk
