#pragma once

#include <memory>

#include "graph/BaseFilter.h"

namespace brisk {

class CSmartTeeInput;
class CSmartTeeOutput;

// "SmartTee": one input, outputs "Capture" and "Preview". Capture gets
// every sample with its times; Preview gets a copy without times (shown as
// it comes), and only when it has a free buffer, so a slow preview never
// holds up the recording.
class CSmartTee final : public BaseFilter {
 public:
  CSmartTee();
  ~CSmartTee() override;

  int GetPinCount() override { return 3; }
  Pin* GetPin(int n) override;
  HRESULT Stop() override;

  // --- used by the pins ---
  CSmartTeeInput* input() const { return input_.get(); }
  HRESULT Receive(const SamplePtr& sample);
  void EndOfStream();
  void Flush(bool begin);
  void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

 private:
  std::unique_ptr<CSmartTeeInput> input_;
  std::unique_ptr<CSmartTeeOutput> capture_;
  std::unique_ptr<CSmartTeeOutput> preview_;
};

}  // namespace brisk
