#pragma once

#include <string>

#include "components/CTransformFilter.h"

namespace brisk {

// A filter that passes every sample on unchanged (a copy in the output's
// buffer) and looks at it on the way: the grabber and the still capture.
class CPassThroughFilter : public CTransformFilter {
 public:
  CPassThroughFilter(const Guid& clsid, std::string inputName, std::string outputName)
      : CTransformFilter(clsid, std::move(inputName), std::move(outputName)) {}

  HRESULT GetOutputType(int position, MediaType* out) override;
  HRESULT CheckOutputType(const MediaType& mt) override;
  void OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) override;
  HRESULT Transform(const SamplePtr& sample) override;

 protected:
  // Sees each sample before it goes on; S_FALSE stops it there.
  virtual HRESULT OnSample(const MediaSample& sample) = 0;
};

}  // namespace brisk
