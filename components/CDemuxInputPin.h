#pragma once

#include <memory>

#include "graph/Pin.h"

namespace brisk {

class CDemuxFilter;

// The splitter's "Input": pulls from an upstream IAsyncReader. A file
// source is read with positioned reads; any other reader (the time-shift
// filter's "Mpeg Out") is taken as a live stream and gets an allocator of
// whole buffers for its aligned reads.
class CDemuxInputPin final : public Pin {
 public:
  static constexpr int32_t kLiveBufferSize = 0x20000;
  static constexpr int32_t kLiveBuffers = 2;

  explicit CDemuxInputPin(CDemuxFilter* filter);

  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CheckConnect(Pin* pin) override;
  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  IAsyncReader* reader() const { return reader_; }
  std::shared_ptr<Allocator> allocator() const { return allocator_; }

 private:
  CDemuxFilter* owner_;
  IAsyncReader* reader_ = nullptr;
  std::shared_ptr<Allocator> allocator_;
};

}  // namespace brisk
