/*
 * Streaming filters for the graph tests. NumberSource's pin fills one block per sample on the
 * source thread until FillBuffer returns S_FALSE. PassThrough copies each received sample into a
 * buffer from its own output pin, delivers it and forwards end of stream. Sink appends the bytes
 * under its own mutex, and at end of stream it wakes WaitForEnd and raises EC_COMPLETE. Each pin
 * is built with its filter's lock_. PassThrough's output offers and accepts a type only while its
 * input is connected, so chains must be connected from upstream down.
 */
#pragma once

// Small filters for exercising the framework: a source of numbered blocks,
// a pass-through, a converter between two stream subtypes, a sink that
// keeps what it receives, and a pull source serving a byte string.

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "graph/BaseFilter.h"
#include "graph/InputPin.h"
#include "graph/MediaGuids.h"
#include "graph/OutputPin.h"
#include "graph/SourcePin.h"

namespace brisk::test {

// A and B are the two stream subtypes that a converting PassThrough bridges.
inline const Guid kSubtypeA = Guid::FromString("{AAAAAAAA-0000-0000-0000-000000000001}");
inline const Guid kSubtypeB = Guid::FromString("{BBBBBBBB-0000-0000-0000-000000000002}");
// Class ids, one per filter; FilterGraphTest registers the converter and sink ids.
inline const Guid kClsidSource = Guid::FromString("{10000000-0000-0000-0000-000000000001}");
inline const Guid kClsidPass = Guid::FromString("{10000000-0000-0000-0000-000000000002}");
inline const Guid kClsidConvert = Guid::FromString("{10000000-0000-0000-0000-000000000003}");
inline const Guid kClsidSink = Guid::FromString("{10000000-0000-0000-0000-000000000004}");
inline const Guid kClsidPull = Guid::FromString("{10000000-0000-0000-0000-000000000005}");

// Block n of a NumberSource: size bytes, byte i = (n * 7 + i) & 0xFF.
inline std::vector<uint8_t> Block(int n, int size) {
  // For example, Block(1, 3) is {7, 8, 9}, and block 40 starts at (280 & 0xFF) = 24.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((n * 7 + i) & 0xFF);
  }
  return bytes;
}

class NumberSource : public BaseFilter {
 public:
  NumberSource(int blocks, int blockSize, Guid subtype = kSubtypeA)
      : BaseFilter(kClsidSource), pin_(this, blocks, blockSize, subtype) {}
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }

 private:
  class Out : public SourcePin {
   public:
    Out(NumberSource* f, int blocks, int size, Guid subtype)
        : SourcePin(f, f->lock_, "Out"), blocks_(blocks), size_(size), subtype_(subtype) {}
    HRESULT GetMediaType(int position, MediaType* out) override {
      if (position != 0) {
        // Only position 0 is offered; other positions fall to Pin's default.
        return Pin::GetMediaType(position, out);
      }
      *out = MakeStreamType(subtype_);
      return S_OK;
    }
    HRESULT CheckMediaType(const MediaType& mt) override {
      // A refused type is answered with S_FALSE rather than an error code.
      return mt.majortype == MEDIATYPE_Stream && mt.subtype == subtype_ ? S_OK : S_FALSE;
    }
    HRESULT DecideBufferSize(Allocator* a, AllocatorProperties* props) override {
      AllocatorProperties want{4, size_, 1, 0}, got;
      (void)props;
      HRESULT hr = a->SetProperties(want, &got);
      // FillBuffer copies size_ bytes without checking, so an allocator granting smaller buffers
      // must fail the connection.
      return Failed(hr) ? hr : (got.cbBuffer < size_ ? E_FAIL : S_OK);
    }
    // Resetting the counter here lets each new Run restart at block 0.
    void OnThreadStart() override { next_ = 0; }
    HRESULT FillBuffer(MediaSample* sample) override {
      if (next_ >= blocks_) {
        // S_FALSE ends the stream once every block has been sent.
        return S_FALSE;
      }
      auto bytes = Block(next_, size_);
      std::memcpy(sample->data(), bytes.data(), bytes.size());
      sample->SetActualDataLength(size_);
      // The start time is the block index, with no stop time.
      REFERENCE_TIME t = next_;
      sample->SetTime(&t, nullptr);
      ++next_;
      return S_OK;
    }

   private:
    int blocks_;
    int size_;
    Guid subtype_;
    int next_ = 0;
  };
  Out pin_;
};

// Copies every sample from "In" to "Out"; with convert set it changes the
// stream subtype from A to B (so intelligent connect can insert it).
class PassThrough : public BaseFilter {
 public:
  explicit PassThrough(bool convert = false)
      : BaseFilter(convert ? kClsidConvert : kClsidPass), in_(this, convert), out_(this, convert) {}
  int GetPinCount() override { return 2; }
  Pin* GetPin(int n) override {
    return n == 0 ? static_cast<Pin*>(&in_) : n == 1 ? &out_ : nullptr;
  }

 private:
  class In : public InputPin {
   public:
    In(PassThrough* f, bool) : InputPin(f, f->lock_, "In"), owner_(f) {}
    HRESULT CheckMediaType(const MediaType& mt) override {
      return mt.majortype == MEDIATYPE_Stream && mt.subtype == kSubtypeA ? S_OK : S_FALSE;
    }
    HRESULT Receive(const SamplePtr& sample) override {
      HRESULT hr = InputPin::Receive(sample);
      // Any result other than S_OK from the base, S_FALSE included, is passed back without copying
      // or delivering.
      if (hr != S_OK) {
        return hr;
      }
      SamplePtr out;
      // The buffer comes from the output's allocator. That allocator copies the input's
      // properties, so the buffer is as large as any buffer on the input side.
      hr = owner_->out_.GetDeliveryBuffer(&out, nullptr, nullptr);
      if (Failed(hr)) {
        return hr;
      }
      std::memcpy(out->data(), sample->data(), static_cast<size_t>(sample->GetActualDataLength()));
      out->SetActualDataLength(sample->GetActualDataLength());
      // The downstream result goes back to the caller.
      return owner_->out_.Deliver(out);
    }
    HRESULT EndOfStream() override { return owner_->out_.DeliverEndOfStream(); }

   private:
    PassThrough* owner_;
  };
  class Out : public OutputPin {
   public:
    Out(PassThrough* f, bool convert)
        : OutputPin(f, f->lock_, "Out"), owner_(f), convert_(convert) {}
    HRESULT GetMediaType(int position, MediaType* out) override {
      // Until the input is connected the output offers nothing.
      if (position != 0 || !owner_->in_.IsConnected()) {
        return Pin::GetMediaType(position, out);
      }
      *out = MakeStreamType(convert_ ? kSubtypeB : kSubtypeA);
      return S_OK;
    }
    HRESULT CheckMediaType(const MediaType& mt) override {
      // Only the subtype is checked here, not the major type.
      return owner_->in_.IsConnected() && mt.subtype == (convert_ ? kSubtypeB : kSubtypeA)
                 ? S_OK
                 : S_FALSE;
    }
    HRESULT DecideBufferSize(Allocator* a, AllocatorProperties*) override {
      AllocatorProperties in, got;
      // Copies the input allocator's properties for the output.
      owner_->in_.allocator()->GetProperties(&in);
      return a->SetProperties(in, &got);
    }

   private:
    PassThrough* owner_;
    bool convert_;
  };
  In in_;
  Out out_;
};

// Keeps the bytes it receives; reports EC_COMPLETE at end of stream.
class Sink : public BaseFilter {
 public:
  // The subtype chooses the one type In accepts; the major type is not checked.
  explicit Sink(Guid subtype = kSubtypeA) : BaseFilter(kClsidSink), in_(this, subtype) {}
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &in_ : nullptr; }
  // Marks the sink as a renderer to the graph.
  bool IsRenderer() const override { return true; }

  std::vector<uint8_t> Bytes() {
    std::lock_guard lock(dataLock_);
    return bytes_;
  }
  int Samples() {
    std::lock_guard lock(dataLock_);
    return samples_;
  }
  bool WaitForEnd(int ms) {
    std::unique_lock lock(dataLock_);
    // The predicate also covers an end that arrived before waiting began; the result is false on
    // timeout.
    return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ends_ > 0; });
  }
  int ends() {
    std::lock_guard lock(dataLock_);
    return ends_;
  }

 private:
  class In : public InputPin {
   public:
    In(Sink* f, Guid subtype) : InputPin(f, f->lock_, "In"), owner_(f), subtype_(subtype) {}
    HRESULT CheckMediaType(const MediaType& mt) override {
      return mt.subtype == subtype_ ? S_OK : S_FALSE;
    }
    HRESULT Receive(const SamplePtr& sample) override {
      HRESULT hr = InputPin::Receive(sample);
      if (hr != S_OK) {
        return hr;
      }
      // dataLock_, not the pin lock, guards the received data, so readers such as Bytes take only
      // this mutex.
      std::lock_guard lock(owner_->dataLock_);
      owner_->bytes_.insert(owner_->bytes_.end(), sample->data(),
                            sample->data() + sample->GetActualDataLength());
      ++owner_->samples_;
      return S_OK;
    }
    HRESULT EndOfStream() override {
      {
        std::lock_guard lock(owner_->dataLock_);
        ++owner_->ends_;
      }
      owner_->ended_.notify_all();
      owner_->NotifyEvent(EC_COMPLETE, S_OK, 0);
      return S_OK;
    }

   private:
    Sink* owner_;
    Guid subtype_;
  };
  In in_;
  // Guards bytes_, samples_ and ends_, and is the mutex ended_ waits with.
  std::mutex dataLock_;
  std::condition_variable ended_;
  std::vector<uint8_t> bytes_;
  int samples_ = 0;
  int ends_ = 0;
};

}  // namespace brisk::test
