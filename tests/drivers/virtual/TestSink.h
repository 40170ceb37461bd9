/*
 * Collects every sample that reaches its single input pin. The pin's Receive appends the bytes and
 * an Arrival under mutex_ and wakes WaitFor; test threads read copies through bytes() and
 * arrivals(), or block in WaitFor until a condition holds. Only connections whose major type
 * matches the one given at construction are accepted. End of stream posts EC_COMPLETE, which the
 * graph's WaitForCompletion waits for.
 */
#pragma once

// A renderer that keeps what arrives: the bytes, each sample's times and
// length, and the stream time at which it came. Its end of stream completes
// the graph.

#include <condition_variable>
#include <mutex>
#include <vector>

#include "graph/BaseFilter.h"
#include "graph/InputPin.h"

namespace brisk::test {

class TestSink : public BaseFilter {
 public:
  struct Arrival {
    REFERENCE_TIME start = 0;
    bool hasTime = false;
    int32_t length = 0;
    // Read from the filter's StreamTime in Receive; tests compare it with start to check pacing.
    REFERENCE_TIME streamTime = 0;  // when it arrived
  };

  explicit TestSink(const Guid& major) : BaseFilter(Guid{}), in_(this, major) {}
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &in_ : nullptr; }
  bool IsRenderer() const override { return true; }
  Pin* pin() { return &in_; }

  std::vector<uint8_t> bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  std::vector<Arrival> arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }
  // Waits until pred(bytes, arrivals) holds; false after timeoutMs.
  template <class Pred>
  bool WaitFor(Pred pred, int timeoutMs = 20000) {
    std::unique_lock lock(mutex_);
    // Returns the predicate's last result, so it is true even at the timeout if the condition
    // holds by then.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return pred(bytes_, arrivals_); });
  }
  MediaType connectedType() {
    MediaType mt;
    in_.ConnectionMediaType(&mt);
    return mt;
  }

 private:
  class In : public InputPin {
   public:
    In(TestSink* sink, const Guid& major)
        : InputPin(sink, sink->lock_, "In"), sink_(sink), major_(major) {}
    HRESULT CheckMediaType(const MediaType& mt) override {
      // Any subtype is accepted; a mismatched major type gets S_FALSE.
      return mt.majortype == major_ ? S_OK : S_FALSE;
    }
    HRESULT Receive(const SamplePtr& sample) override {
      // A sample the base pin refuses is passed back unrecorded.
      HRESULT hr = InputPin::Receive(sample);
      if (hr != S_OK) {
        return hr;
      }
      Arrival a;
      REFERENCE_TIME stop = 0;
      a.hasTime = Succeeded(sample->GetTime(&a.start, &stop));
      a.length = sample->GetActualDataLength();
      // StreamTime is read before mutex_ is taken.
      a.streamTime = sink_->StreamTime();
      std::lock_guard lock(sink_->mutex_);
      sink_->bytes_.insert(sink_->bytes_.end(), sample->data(), sample->data() + a.length);
      sink_->arrivals_.push_back(a);
      sink_->arrived_.notify_all();
      return S_OK;
    }
    HRESULT EndOfStream() override {
      sink_->NotifyEvent(EC_COMPLETE, S_OK, 0);
      return S_OK;
    }

   private:
    TestSink* sink_;
    Guid major_;
  };

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<uint8_t> bytes_;
  std::vector<Arrival> arrivals_;
  In in_;
};

}  // namespace brisk::test
