#pragma once

#include "graph/InputPin.h"
#include "graph/OutputPin.h"

namespace brisk {

class CSmartTee;

class CSmartTeeInput final : public InputPin {
 public:
  explicit CSmartTeeInput(CSmartTee* tee);
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CSmartTee* tee_;
};

class CSmartTeeOutput final : public OutputPin {
 public:
  CSmartTeeOutput(CSmartTee* tee, std::string name);
  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;
  // Copies sample into a buffer of ours and delivers it; a preview copy
  // loses its times and is skipped when no buffer is free.
  HRESULT DeliverCopy(const MediaSample& sample, bool preview);

 private:
  CSmartTee* tee_;
};

}  // namespace brisk
