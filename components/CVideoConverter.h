#pragma once

#include <vector>

#include "components/CTransformFilter.h"
#include "components/PictureConverter.h"

namespace brisk {

// "AVI Decompressor" and "Color Space Converter": uncompressed pictures of
// one subtype in, of another out, at the same size, with libswscale.
class CVideoConverter final : public CTransformFilter {
 public:
  CVideoConverter(const Guid& clsid, std::vector<Guid> inputs, std::vector<Guid> outputs);

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT GetOutputType(int position, MediaType* out) override;
  HRESULT CheckOutputType(const MediaType& mt) override;
  void OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) override;
  HRESULT Transform(const SamplePtr& sample) override;

 private:
  const std::vector<Guid> inputs_;
  const std::vector<Guid> outputs_;
  PictureConverter converter_;
};

}  // namespace brisk
