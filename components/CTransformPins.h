#pragma once

#include "graph/InputPin.h"
#include "graph/OutputPin.h"

namespace brisk {

class CTransformFilter;

// The input of a one-in, one-out filter: checks and stream notifications go
// to the filter, and on to the output pin.
class CTransformInputPin final : public InputPin {
 public:
  CTransformInputPin(CTransformFilter* filter, std::string name);

  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CTransformFilter* owner_;
};

// The output of a one-in, one-out filter: its types come from the filter,
// which knows the input's type.
class CTransformOutputPin final : public OutputPin {
 public:
  CTransformOutputPin(CTransformFilter* filter, std::string name);

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;
  HRESULT CompleteConnect(Pin* receivePin) override;

 private:
  CTransformFilter* owner_;
};

}  // namespace brisk
