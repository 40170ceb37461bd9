#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "graph/OutputPin.h"

struct AVPacket;

namespace brisk {

// "Video" or "Audio" of a splitter: one elementary stream, one packet per
// sample. Each pin delivers from its own queue on its own thread, so a
// renderer that holds its stream (a paused one) does not starve the other.
class CDemuxOutputPin final : public OutputPin {
 public:
  CDemuxOutputPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name, MediaType type,
                  int32_t bufferSize, int32_t buffers);
  ~CDemuxOutputPin() override;

  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;

  const MediaType& offeredType() const { return type_; }
  int32_t bufferSize() const { return bufferSize_; }

  // --- the delivery queue ---
  void StartDelivery();
  // Takes the packet (unreferenced, freed by the pin); waits while the queue
  // is full. False when the queue was aborted.
  // The decoding time, when known, goes out as the sample's media time.
  bool QueuePacket(AVPacket* packet, bool timed, REFERENCE_TIME start, REFERENCE_TIME stop,
                   bool hasDecodeTime, REFERENCE_TIME decodeTime, bool discontinuity);
  void QueueNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop);
  void QueueEndOfStream();
  // Ends waits on the queue; the thread stops after its current delivery.
  void AbortDelivery();
  // Joins the thread and drops what is still queued.
  void JoinDelivery();
  // True once downstream refused a sample: the stream takes no more.
  bool refused() const { return refused_; }

 private:
  enum class Kind { kPacket, kNewSegment, kEndOfStream };
  struct Item {
    Kind kind = Kind::kPacket;
    AVPacket* packet = nullptr;
    bool timed = false;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    bool hasDecodeTime = false;
    REFERENCE_TIME decodeTime = 0;
    bool discontinuity = false;
  };
  bool Push(Item item);
  void DeliveryMain();
  void DeliverItem(Item& item);

  MediaType type_;
  int32_t bufferSize_;
  int32_t buffers_;

  std::mutex queueLock_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  int64_t queuedBytes_ = 0;
  bool abort_ = false;
  std::atomic<bool> refused_{false};
  std::thread thread_;
};

}  // namespace brisk
