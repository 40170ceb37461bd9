#pragma once

#include <memory>

#include "graph/InputPin.h"

namespace brisk {

class CTardixFilter;

// "Mpeg In": takes the encoder's MPEG stream. Every block goes on to "Dump"
// first and then into the ring.
class CTardixInputPin final : public InputPin {
 public:
  explicit CTardixInputPin(CTardixFilter* filter);

  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

 private:
  CTardixFilter* owner_;
  bool connecting_ = false;  // the in-progress mark of CompleteConnect
};

}  // namespace brisk
