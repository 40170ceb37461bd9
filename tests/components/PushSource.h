/*
 * A filter with one output pin whose media type is fixed at construction. The test calls Push to
 * copy a block into a buffer from the pin's allocator and deliver it downstream on the calling
 * thread, and EndOfStream to end the stream. The pin accepts a connection only when its major type
 * and subtype match, and asks its allocator for buffers of blockSize bytes in the number given.
 */
#pragma once

// A source the test drives by hand: each Push delivers one block on the
// test's thread, with optional times.

#include <cstring>
#include <vector>

#include "graph/BaseFilter.h"
#include "graph/MediaGuids.h"
#include "graph/OutputPin.h"

namespace brisk::test {

class PushSource : public BaseFilter {
 public:
  explicit PushSource(MediaType type, int32_t blockSize = 65536, int32_t buffers = 4)
      : BaseFilter(Guid{}), out_(this, std::move(type), blockSize, buffers) {}
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &out_ : nullptr; }
  OutputPin* pin() { return &out_; }

  // Returns GetDeliveryBuffer's failure unchanged, and E_INVALIDARG when the block is larger than
  // the buffer. Media times, when given, are byte offsets: a start of 1000 with 188 bytes gives an
  // end of 1188.
  HRESULT Push(const std::vector<uint8_t>& bytes, const REFERENCE_TIME* start = nullptr,
               const REFERENCE_TIME* stop = nullptr, const int64_t* mediaStart = nullptr,
               bool sync = true) {
    SamplePtr sample;
    HRESULT hr = out_.GetDeliveryBuffer(&sample, nullptr, nullptr);
    if (Failed(hr)) {
      return hr;
    }
    if (static_cast<int32_t>(bytes.size()) > sample->GetSize()) {
      return E_INVALIDARG;
    }
    std::memcpy(sample->data(), bytes.data(), bytes.size());
    sample->SetActualDataLength(static_cast<int32_t>(bytes.size()));
    sample->SetTime(start, stop);
    sample->SetSyncPoint(sync);
    if (mediaStart != nullptr) {
      int64_t end = *mediaStart + static_cast<int64_t>(bytes.size());
      sample->SetMediaTime(mediaStart, &end);
    }
    return out_.Deliver(sample);
  }
  HRESULT EndOfStream() { return out_.DeliverEndOfStream(); }

 private:
  class Out : public OutputPin {
   public:
    // The pin shares the filter's lock_.
    Out(PushSource* f, MediaType type, int32_t size, int32_t buffers)
        : OutputPin(f, f->lock_, "Output"),
          type_(std::move(type)),
          size_(size),
          buffers_(buffers) {}
    HRESULT GetMediaType(int position, MediaType* out) override {
      if (position != 0) {
        // Only position 0 is offered; other positions go to the Pin base.
        return Pin::GetMediaType(position, out);
      }
      *out = type_;
      return S_OK;
    }
    HRESULT CheckMediaType(const MediaType& mt) override {
      // Only major type and subtype are compared; a mismatch returns S_FALSE.
      return mt.majortype == type_.majortype && mt.subtype == type_.subtype ? S_OK : S_FALSE;
    }
    HRESULT DecideBufferSize(Allocator* a, AllocatorProperties*) override {
      AllocatorProperties got;
      // The counts requested come from the constructor.
      return a->SetProperties({buffers_, size_, 1, 0}, &got);
    }

   private:
    MediaType type_;
    int32_t size_;
    int32_t buffers_;
  };
  Out out_;
};

}  // namespace brisk::test
