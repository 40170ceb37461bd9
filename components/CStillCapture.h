#pragma once

#include <mutex>
#include <vector>

#include "components/CPassThroughFilter.h"
#include "components/ComponentInterfaces.h"
#include "components/PictureConverter.h"

namespace brisk {

// "IVStillCap": passes pictures through and keeps the last one, which it
// gives out through its still interface as a 24-bit packed bitmap.
// Parameter 0x601 (command 1537) freezes the still while non-zero; 0x602
// records whether the capture device was found.
class CStillCapture final : public CPassThroughFilter, public IStillCapture {
 public:
  CStillCapture();
  void* QueryInterface(const Guid& iid) override;

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT OnInputConnected(const MediaType& mt) override;

  HRESULT Get(uint32_t command, void* buffer, uint32_t bufferSize) override;
  HRESULT Set(uint32_t command, int32_t value) override;

 protected:
  HRESULT OnSample(const MediaSample& sample) override;

 private:
  int32_t StillSize() const;

  mutable std::mutex lock_;
  PictureLayout layout_;
  std::vector<uint8_t> frame_;
  bool haveFrame_ = false;
  int32_t freeze_ = 0;
  int32_t devicePresent_ = 0;
  PictureConverter converter_;
};

}  // namespace brisk
