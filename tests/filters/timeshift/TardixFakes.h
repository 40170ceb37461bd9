/*
 * FakeEncoder and PullConsumer sit at either end of the filter under test. FakeEncoder has one
 * output pin, "Mpeg Out", that offers a stream media type. Push copies caller bytes into delivery
 * buffers from that pin's allocator and delivers them. When built with hasPropertySet, FakeEncoder
 * answers the encoder property set from an id-to-value map and logs every accepted Set in order.
 * PullConsumer's input pin takes its peer's IAsyncReader on connection, asks it for an allocator
 * with its own block size and commits it. ReadBlock then fills one buffer per call, and
 * BreakConnect decommits the allocator and drops it along with the reader.
 */
#pragma once

// An encoder stand-in that pushes blocks handed to it and answers the
// encoder property set from a table, and a parser stand-in that pulls.

#include <cstring>
#include <map>
#include <mutex>

#include "graph/BaseFilter.h"
#include "graph/InputPin.h"
#include "graph/KsProperty.h"
#include "graph/MediaGuids.h"
#include "graph/OutputPin.h"

namespace brisk::test {

class FakeEncoder : public BaseFilter, public IKsPropertySet {
 public:
  // The properties map seeds Get and QuerySupported. Passing hasPropertySet false hides
  // IKsPropertySet from QueryInterface, so a peer sees an encoder without the set.
  explicit FakeEncoder(std::map<uint32_t, int32_t> properties, bool hasPropertySet = true)
      : BaseFilter(Guid{}), props_(std::move(properties)), hasSet_(hasPropertySet), out_(this) {}
  void* QueryInterface(const Guid& iid) override {
    if (iid == IKsPropertySet::kIid && hasSet_) {
      return static_cast<IKsPropertySet*>(this);
    }
    return BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &out_ : nullptr; }

  // Only 4-byte values in kEncoderPropertySet are taken. Any id is accepted and added to props_,
  // so an id unknown before becomes readable and supported afterwards. Each accepted write is
  // appended to writes_ in call order.
  HRESULT Set(const Guid& set, uint32_t id, const void*, uint32_t, const void* data,
              uint32_t length) override {
    std::lock_guard lock(propLock_);
    if (set != kEncoderPropertySet || length != 4) {
      return E_PROP_SET_UNSUPPORTED;
    }
    int32_t v;
    std::memcpy(&v, data, 4);
    writes_.emplace_back(id, v);
    props_[id] = v;
    return S_OK;
  }
  // Fails for another set, an id not in props_, or a buffer under 4 bytes; returned is written
  // only on success.
  HRESULT Get(const Guid& set, uint32_t id, const void*, uint32_t, void* data, uint32_t length,
              uint32_t* returned) override {
    std::lock_guard lock(propLock_);
    auto it = props_.find(id);
    if (set != kEncoderPropertySet || it == props_.end() || length < 4) {
      return E_PROP_ID_UNSUPPORTED;
    }
    std::memcpy(data, &it->second, 4);
    *returned = 4;
    return S_OK;
  }
  HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support) override {
    std::lock_guard lock(propLock_);
    *support = set == kEncoderPropertySet && props_.contains(id)
                   ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET
                   : 0;
    // A zero mask, whether from a wrong set or an unknown id, maps to E_PROP_ID_UNSUPPORTED.
    return *support ? S_OK : E_PROP_ID_UNSUPPORTED;
  }
  // Returns a copy taken under the lock, so a test can inspect it while graph threads keep calling
  // Set.
  std::vector<std::pair<uint32_t, int32_t>> writes() {
    std::lock_guard lock(propLock_);
    return writes_;
  }

  // Pushes bytes downstream as one block (from any thread).
  HRESULT Push(const uint8_t* data, int32_t n) {
    SamplePtr sample;
    // Fails when the pin is unconnected or its allocator is not committed, and that HRESULT is
    // passed straight back.
    HRESULT hr = out_.GetDeliveryBuffer(&sample, nullptr, nullptr);
    if (Failed(hr)) {
      return hr;
    }
    // Callers keep n at or below kBlock, the buffer size fixed in DecideBufferSize.
    std::memcpy(sample->data(), data, static_cast<size_t>(n));
    sample->SetActualDataLength(n);
    return out_.Deliver(sample);
  }

  static constexpr int32_t kBlock = 65536;

 private:
  class Out : public OutputPin {
   public:
    explicit Out(FakeEncoder* f) : OutputPin(f, f->lock_, "Mpeg Out") {}
    HRESULT GetMediaType(int position, MediaType* out) override {
      if (position != 0) {
        return Pin::GetMediaType(position, out);
      }
      *out = MakeStreamType(MEDIASUBTYPE_MPEG2_PROGRAM);
      return S_OK;
    }
    HRESULT CheckMediaType(const MediaType& mt) override {
      return mt.majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    HRESULT DecideBufferSize(Allocator* a, AllocatorProperties*) override {
      AllocatorProperties got;
      // Properties are {count, size, align, prefix}: eight kBlock buffers, alignment 1, no prefix.
      // The granted values in got are not looked at.
      return a->SetProperties({8, kBlock, 1, 0}, &got);
    }
  };
  // Guards props_ and writes_, which Set and Get may touch from graph threads while the test reads
  // writes().
  std::mutex propLock_;
  std::map<uint32_t, int32_t> props_;
  std::vector<std::pair<uint32_t, int32_t>> writes_;
  bool hasSet_;
  Out out_;
};

// Pulls from an IAsyncReader peer with its own allocator.
class PullConsumer : public BaseFilter {
 public:
  // The default block of 0x20000 is 128 KiB per pulled buffer.
  explicit PullConsumer(int32_t blockSize = 0x20000) : BaseFilter(Guid{}), in_(this, blockSize) {}
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &in_ : nullptr; }

  IAsyncReader* reader() { return in_.reader; }
  std::shared_ptr<Allocator> allocator() { return in_.allocator; }
  AllocatorProperties props() { return in_.props; }
  // One full-buffer read; the bytes it delivered (none when it gave up).
  std::vector<uint8_t> ReadBlock() {
    SamplePtr sample;
    // A timeout of 0 blocks until a buffer is free; this fails once the allocator is decommitted.
    if (Failed(in_.allocator->GetBuffer(&sample, nullptr, nullptr, 0))) {
      return {};
    }
    in_.reader->SyncReadAligned(sample);
    // The size comes from the sample's actual data length; the result of SyncReadAligned is not
    // checked.
    return {sample->data(), sample->data() + sample->GetActualDataLength()};
  }

 private:
  class In : public Pin {
   public:
    In(PullConsumer* f, int32_t blockSize)
        : Pin(f, f->lock_, "Input", PinDirection::kInput), blockSize_(blockSize) {}
    HRESULT CheckMediaType(const MediaType& mt) override {
      return mt.majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    HRESULT CompleteConnect(Pin* peer) override {
      // A peer without IAsyncReader is refused with E_NOINTERFACE before any allocator is
      // requested.
      reader = Query<IAsyncReader>(peer);
      if (reader == nullptr) {
        return E_NOINTERFACE;
      }
      // Asks for four buffers of blockSize_, alignment 1, no prefix, offering no allocator of its
      // own, then commits the one returned so ReadBlock can draw from it at once.
      props = {4, blockSize_, 1, 0};
      HRESULT hr = reader->RequestAllocator(nullptr, &props, &allocator);
      return Failed(hr) ? hr : allocator->Commit();
    }
    HRESULT BreakConnect() override {
      if (allocator) {
        // Decommitting before the reset wakes a ReadBlock blocked in GetBuffer instead of leaving
        // it waiting.
        allocator->Decommit();
      }
      allocator.reset();
      reader = nullptr;
      return S_OK;
    }
    IAsyncReader* reader = nullptr;
    std::shared_ptr<Allocator> allocator;
    AllocatorProperties props;
    int32_t blockSize_;
  };
  In in_;
};

}  // namespace brisk::test
