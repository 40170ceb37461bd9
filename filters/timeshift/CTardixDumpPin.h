#pragma once

#include "graph/OutputPin.h"

namespace brisk {

class CTardixFilter;

// "Dump": passes every block of "Mpeg In" on unchanged, for the file writer.
class CTardixDumpPin final : public OutputPin {
 public:
  explicit CTardixDumpPin(CTardixFilter* filter);

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;
  HRESULT BreakConnect() override;

 private:
  CTardixFilter* owner_;
};

}  // namespace brisk
