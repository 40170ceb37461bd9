/*
 * The renderer's input pin hands type checks, connection events, samples, end of stream and
 * flushes to its owning filter, which paces samples against the stream clock. Receive, EndOfStream
 * and EndFlush hold the pin's receive lock, and Stop takes it before StopStreaming, so a stop
 * waits for a sample still in flight. waitLock_ and wake_ guard the flushing, held-frame,
 * pending-end and last-time flags. Pause, Run, Stop and Flush each notify wake_, so blocked waits
 * re-check.
 */
#include "components/CRendererBase.h"

#include <algorithm>
#include <chrono>

namespace brisk {
namespace {

// Waits poll at least this often, so a clock that moves by hand is seen.
constexpr int64_t kPollMs = 10;

}  // namespace

CRendererInputPin::CRendererInputPin(CRendererBase* filter, std::string name)
    : InputPin(filter, filter->filterLock(), std::move(name)), owner_(filter) {}

HRESULT CRendererInputPin::CheckMediaType(const MediaType& mt) {
  return owner_->CheckInputType(mt);
}

// The connection succeeds only if the owner also accepts the agreed type.
HRESULT CRendererInputPin::CompleteConnect(Pin* receivePin) {
  HRESULT hr = InputPin::CompleteConnect(receivePin);
  return Succeeded(hr) ? owner_->OnConnected(mediaType_) : hr;
}

HRESULT CRendererInputPin::BreakConnect() {
  owner_->OnDisconnected();
  return InputPin::BreakConnect();
}

HRESULT CRendererInputPin::Receive(const SamplePtr& sample) {
  std::lock_guard receive(receiveLock());
  // The base pin's checks come first; any non-S_OK answer returns without rendering.
  HRESULT hr = InputPin::Receive(sample);
  if (hr != S_OK) {
    return hr;
  }
  return owner_->ReceiveSample(sample);
}

HRESULT CRendererInputPin::EndOfStream() {
  std::lock_guard receive(receiveLock());
  // An end of stream that arrives while not streaming is ignored but still answered with S_OK.
  if (CheckStreaming() == S_OK) {
    owner_->ReceiveEndOfStream();
  }
  return S_OK;
}

HRESULT CRendererInputPin::BeginFlush() {
  // Not under the receive lock: a sample waiting in ReceiveSample holds that lock, and this flush
  // is what releases it.
  InputPin::BeginFlush();
  owner_->Flush(true);
  return S_OK;
}

HRESULT CRendererInputPin::EndFlush() {
  // Taking the receive lock here means the flush ends only after the released sample has left.
  std::lock_guard receive(receiveLock());
  owner_->Flush(false);
  return InputPin::EndFlush();
}

CRendererBase::CRendererBase(const Guid& clsid, std::string pinName)
    : BaseFilter(clsid), pin_(std::make_unique<CRendererInputPin>(this, std::move(pinName))) {}

CRendererBase::~CRendererBase() = default;

Pin* CRendererBase::GetPin(int n) {
  return n == 0 ? pin_.get() : nullptr;
}

// Taking and releasing waitLock_ before notifying means a waiter that has checked its condition
// but not yet started waiting cannot miss this wake.
void CRendererBase::Wake() {
  { std::lock_guard lock(waitLock_); }
  wake_.notify_all();
}

HRESULT CRendererBase::Pause() {
  const FilterState from = state_;
  // StartStreaming runs only when leaving stopped with a connection; if it fails, the state is
  // left as it was.
  if (from == FilterState::kStopped && pin_->IsConnected()) {
    HRESULT hr = StartStreaming();
    if (Failed(hr)) {
      return hr;
    }
  }
  {
    std::lock_guard lock(waitLock_);
    // Pausing a running renderer keeps the picture it shows.
    holdingFrame_ = from == FilterState::kRunning;
    // A fresh start forgets any pending end and last sample time.
    if (from == FilterState::kStopped) {
      endPending_ = false;
      haveLast_ = false;
    }
  }
  HRESULT hr = BaseFilter::Pause();
  Wake();
  return hr;
}

HRESULT CRendererBase::Run(REFERENCE_TIME start) {
  HRESULT hr = BaseFilter::Run(start);
  bool complete = false;
  {
    std::lock_guard lock(waitLock_);
    // An end of stream held while paused is reported now that the graph runs.
    complete = endPending_;
    endPending_ = false;
  }
  Wake();
  if (Succeeded(hr) && complete) {
    NotifyEvent(EC_COMPLETE, S_OK, 0);
  }
  return hr;
}

HRESULT CRendererBase::Stop() {
  const bool wasActive = state_ != FilterState::kStopped;
  HRESULT hr = BaseFilter::Stop();
  Wake();
  if (wasActive) {
    // A sample in progress has seen the stop; wait for it to leave.
    std::lock_guard receive(pin_->receiveLock());
    StopStreaming();
  }
  return hr;
}

bool CRendererBase::WaitForTime(std::unique_lock<std::mutex>& lock, REFERENCE_TIME time) {
  for (;;) {
    if (flushing_ || state_ != FilterState::kRunning) {
      return false;
    }
    if (!GetSyncSource()) {
      return true;
    }
    const REFERENCE_TIME left = time - StreamTime();
    if (left <= 0) {
      return true;
    }
    const int64_t ms = std::clamp<int64_t>(left / kUnitsPerMs, 1, kPollMs);
    wake_.wait_for(lock, std::chrono::milliseconds(ms));
  }
}

HRESULT CRendererBase::ReceiveSample(const SamplePtr& sample) {
  // Preroll samples are accepted but never shown.
  if (sample->IsPreroll() == S_OK) {
    return S_OK;
  }
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  const bool timed = Succeeded(sample->GetTime(&start, &stop));
  std::unique_lock lock(waitLock_);
  bool shown = false;
  for (;;) {
    if (flushing_ || state_ == FilterState::kStopped) {
      return S_OK;  // dropped by a flush or a stop
    }
    // While paused, only the first sample is shown, and the thread then parks until a run, stop or
    // flush; the loop re-checks the new state.
    if (state_ == FilterState::kPaused) {
      if (!holdingFrame_) {
        holdingFrame_ = true;
        shown = true;
        lock.unlock();
        Render(sample);
        ++rendered_;
        lock.lock();
      }
      while (state_ == FilterState::kPaused && !flushing_) {
        wake_.wait_for(lock, std::chrono::milliseconds(50));
      }
      continue;
    }
    // When running, an untimed sample shows at once. A wait cut short loops back to see whether a
    // flush, stop or pause caused it.
    if (!timed || WaitForTime(lock, start)) {
      break;
    }
  }
  // The last stop time is what the end of stream later waits for.
  if (timed) {
    haveLast_ = true;
    lastStop_ = stop;
  }
  lock.unlock();
  // A sample already shown while paused is not shown again.
  if (!shown) {
    Render(sample);
    ++rendered_;
  }
  return S_OK;
}

void CRendererBase::ReceiveEndOfStream() {
  std::unique_lock lock(waitLock_);
  if (flushing_) {
    return;
  }
  // An end of stream that arrives while paused is held until Run reports it.
  if (state_ == FilterState::kPaused) {
    endPending_ = true;
    return;
  }
  // The end waits for the last sample's stop time. If a pause interrupts the wait, the end is
  // held; if a flush or stop does, it is dropped.
  if (haveLast_ && !WaitForTime(lock, lastStop_)) {
    if (state_ == FilterState::kPaused && !flushing_) {
      endPending_ = true;
    }
    return;
  }
  lock.unlock();
  NotifyEvent(EC_COMPLETE, S_OK, 0);
}

void CRendererBase::Flush(bool begin) {
  if (begin) {
    OnBeginFlush();
  }
  {
    std::lock_guard lock(waitLock_);
    flushing_ = begin;
    if (!begin) {
      holdingFrame_ = false;  // the next picture after a seek shows at once
      endPending_ = false;
      haveLast_ = false;
    }
  }
  wake_.notify_all();
}

}  // namespace brisk
