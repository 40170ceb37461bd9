/*
 * Each output pin runs a bounded producer and consumer queue: the demuxer calls QueuePacket,
 * QueueNewSegment or QueueEndOfStream, which block in Push while the queue is full, and a thread
 * started by StartDelivery pops items and hands them downstream. queueLock_ guards queue_,
 * queuedBytes_ and abort_, and changed_ wakes both sides. The thread only leaves its wait once
 * abort_ is set, so AbortDelivery must come before JoinDelivery, which then frees any packets
 * still queued. Once downstream refuses a sample, later packets are dropped, but segment and
 * end-of-stream items are still delivered.
 */
#include "components/CDemuxOutputPin.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <algorithm>
#include <cstring>

#include "graph/BaseFilter.h"

namespace brisk {
namespace {

// A queue holds seconds of data at the rates we meet; enough to get past
// the interleaving of any sane file while the other stream is held.
constexpr size_t kMaxQueued = 1024;
// Push blocks when either limit is reached. With 100 KiB packets the byte limit binds first: 656
// packets make 67,174,400 bytes, which is past 64 MiB, long before 1024 items.
constexpr int64_t kMaxQueuedBytes = 64 * 1024 * 1024;

// These results mean the downstream pin is stopping or is unconnected. They still end the stream
// in DeliverItem, but without an error event.
bool Benign(HRESULT hr) {
  return hr == VFW_E_WRONG_STATE || hr == VFW_E_NOT_CONNECTED || hr == VFW_E_NOT_COMMITTED;
}

}  // namespace

CDemuxOutputPin::CDemuxOutputPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name,
                                 MediaType type, int32_t bufferSize, int32_t buffers)
    : OutputPin(filter, lock, std::move(name)),
      type_(std::move(type)),
      bufferSize_(bufferSize),
      buffers_(buffers) {}

// Aborting first wakes the thread and any blocked Push; a join without it would wait forever on an
// idle queue.
CDemuxOutputPin::~CDemuxOutputPin() {
  AbortDelivery();
  JoinDelivery();
}

HRESULT CDemuxOutputPin::GetMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (position != 0) {
    // Only position 0 is offered here; every other position goes to the base class.
    return Pin::GetMediaType(position, out);
  }
  *out = type_;
  return S_OK;
}

HRESULT CDemuxOutputPin::CheckMediaType(const MediaType& mt) {
  // A null format type in the request is taken as a wildcard; otherwise the major type, subtype
  // and format type must all match.
  return mt.majortype == type_.majortype && mt.subtype == type_.subtype &&
                 (mt.formattype.IsNull() || mt.formattype == type_.formattype)
             ? S_OK
             : S_FALSE;
}

// The pin asks for at least its own buffer count and size and keeps any larger values downstream
// asked for. For example, props->cBuffers 1 with buffers_ 4 asks for 4. It fails if the granted
// buffers are smaller than bufferSize_, because DeliverItem copies a whole packet into one sample.
HRESULT CDemuxOutputPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  if (allocator == nullptr || props == nullptr) {
    return E_POINTER;
  }
  AllocatorProperties want;
  want.cBuffers = std::max(props->cBuffers, buffers_);
  want.cbBuffer = std::max(props->cbBuffer, bufferSize_);
  want.cbAlign = std::max(props->cbAlign, 1);
  want.cbPrefix = std::max(props->cbPrefix, 0);
  AllocatorProperties got;
  HRESULT hr = allocator->SetProperties(want, &got);
  if (Failed(hr)) {
    return hr;
  }
  return got.cbBuffer >= bufferSize_ ? S_OK : E_FAIL;
}

// ----------------------------------------------------------------- queue

void CDemuxOutputPin::StartDelivery() {
  // Any earlier thread must already have been aborted, or this join waits for it; leftovers are
  // freed before abort_ is cleared.
  JoinDelivery();
  {
    std::lock_guard lock(queueLock_);
    abort_ = false;
  }
  refused_ = false;
  // The thread captures this; the destructor aborts and joins it so it never runs past the pin.
  thread_ = std::thread([this] { DeliveryMain(); });
}

bool CDemuxOutputPin::Push(Item item) {
  std::unique_lock lock(queueLock_);
  changed_.wait(lock, [this] {
    return abort_ || (queue_.size() < kMaxQueued && queuedBytes_ < kMaxQueuedBytes);
  });
  if (abort_) {
    // The pin owns the packet from the moment of the call, so on abort it frees the packet here;
    // the caller must not touch it after a false return.
    if (item.packet != nullptr) {
      av_packet_free(&item.packet);
    }
    return false;
  }
  // Segment and end-of-stream items carry no packet and count zero bytes.
  queuedBytes_ += item.packet != nullptr ? item.packet->size : 0;
  queue_.push_back(item);
  changed_.notify_all();
  return true;
}

bool CDemuxOutputPin::QueuePacket(AVPacket* packet, bool timed, REFERENCE_TIME start,
                                  REFERENCE_TIME stop, bool hasDecodeTime,
                                  REFERENCE_TIME decodeTime, bool discontinuity) {
  Item item;
  item.packet = packet;
  item.timed = timed;
  item.start = start;
  item.stop = stop;
  item.hasDecodeTime = hasDecodeTime;
  item.decodeTime = decodeTime;
  item.discontinuity = discontinuity;
  return Push(item);
}

void CDemuxOutputPin::QueueNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop) {
  Item item;
  item.kind = Kind::kNewSegment;
  item.start = start;
  item.stop = stop;
  Push(item);
}

void CDemuxOutputPin::QueueEndOfStream() {
  Item item;
  item.kind = Kind::kEndOfStream;
  Push(item);
}

void CDemuxOutputPin::AbortDelivery() {
  {
    std::lock_guard lock(queueLock_);
    abort_ = true;
  }
  changed_.notify_all();
}

void CDemuxOutputPin::JoinDelivery() {
  if (thread_.joinable()) {
    thread_.join();
  }
  std::lock_guard lock(queueLock_);
  for (Item& item : queue_) {
    if (item.packet != nullptr) {
      av_packet_free(&item.packet);
    }
  }
  queue_.clear();
  queuedBytes_ = 0;
}

void CDemuxOutputPin::DeliveryMain() {
  for (;;) {
    Item item;
    {
      std::unique_lock lock(queueLock_);
      // abort_ is tested before emptiness, so items still queued at abort stay for JoinDelivery to
      // free.
      changed_.wait(lock, [this] { return abort_ || !queue_.empty(); });
      if (abort_) {
        return;
      }
      item = queue_.front();
      queue_.pop_front();
      // The byte count drops under the lock, before the notify, so a blocked Push sees the room it
      // now has.
      queuedBytes_ -= item.packet != nullptr ? item.packet->size : 0;
    }
    changed_.notify_all();
    // Delivery runs outside the lock, so the producer can keep queuing while downstream blocks.
    DeliverItem(item);
    if (item.packet != nullptr) {
      av_packet_free(&item.packet);
    }
  }
}

void CDemuxOutputPin::DeliverItem(Item& item) {
  switch (item.kind) {
    case Kind::kNewSegment:
      DeliverNewSegment(item.start, item.stop, 1.0);
      return;
    case Kind::kEndOfStream:
      DeliverEndOfStream();
      return;
    case Kind::kPacket:
      break;
  }
  // A refused stream drops only packets; control items were handled above.
  if (refused_) {
    return;
  }
  SamplePtr sample;
  if (Failed(GetDeliveryBuffer(&sample, nullptr, nullptr))) {
    return;  // decommitted: the filter is stopping
  }
  const AVPacket* packet = item.packet;
  // This relies on each packet fitting the buffer size settled in DecideBufferSize.
  std::memcpy(sample->data(), packet->data, static_cast<size_t>(packet->size));
  sample->SetActualDataLength(packet->size);
  if (item.timed) {
    sample->SetTime(&item.start, &item.stop);
  }
  if (item.hasDecodeTime) {
    // The decoding time goes out as a one-unit media-time range; only its start carries meaning.
    const int64_t decodeEnd = item.decodeTime + 1;
    sample->SetMediaTime(&item.decodeTime, &decodeEnd);
  }
  sample->SetSyncPoint((packet->flags & AV_PKT_FLAG_KEY) != 0);
  sample->SetDiscontinuity(item.discontinuity);
  HRESULT hr = Deliver(sample);
  if (hr == S_OK) {
    return;
  }
  bool aborted = false;
  {
    std::lock_guard lock(queueLock_);
    aborted = abort_;
  }
  if (!aborted) {
    // S_FALSE and the benign failures mark the stream refused without an event.
    if (Failed(hr) && !Benign(hr)) {
      filter_->NotifyEvent(EC_ERRORABORT, hr, 0);
    }
    refused_ = true;  // downstream takes no more of this stream
  }
}

}  // namespace brisk
