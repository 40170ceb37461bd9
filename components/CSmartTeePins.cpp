/*
 * Defines the tee's pins. The input takes any type with a major type and hands samples and
 * notifications to the tee under its receive lock. Each output offers exactly the input's type and
 * copies every sample into a buffer from its own allocator. The capture copy waits for a buffer
 * and keeps its times; the preview copy never waits and drops its times.
 */
#include "components/CSmartTeePins.h"

#include <algorithm>
#include <cstring>

#include "components/CSmartTee.h"

namespace brisk {

CSmartTeeInput::CSmartTeeInput(CSmartTee* tee)
    : InputPin(tee, tee->filterLock(), "Input"), tee_(tee) {}

HRESULT CSmartTeeInput::CheckMediaType(const MediaType& mt) {
  // A null major type is the only thing refused; every other type is accepted as it comes.
  return mt.majortype.IsNull() ? S_FALSE : S_OK;
}

HRESULT CSmartTeeInput::Receive(const SamplePtr& sample) {
  // The receive lock is held while the tee delivers to both outputs, which lets CSmartTee::Stop
  // and EndFlush wait for a sample in progress.
  std::lock_guard receive(receiveLock());
  HRESULT hr = InputPin::Receive(sample);
  // Only S_OK from the base check passes the sample on; any other result, success or failure, is
  // returned without delivering.
  return hr == S_OK ? tee_->Receive(sample) : hr;
}

HRESULT CSmartTeeInput::EndOfStream() {
  // The lock keeps an end of stream from overtaking a sample still being delivered. When the pin
  // is not streaming the notice is dropped, and S_OK is still returned.
  std::lock_guard receive(receiveLock());
  if (CheckStreaming() == S_OK) {
    tee_->EndOfStream();
  }
  return S_OK;
}

HRESULT CSmartTeeInput::BeginFlush() {
  // The flush is passed downstream without taking the receive lock.
  InputPin::BeginFlush();
  tee_->Flush(true);
  return S_OK;
}

HRESULT CSmartTeeInput::EndFlush() {
  {
    // The base end-of-flush runs under the receive lock, and the lock is released before the end
    // of the flush goes downstream.
    std::lock_guard receive(receiveLock());
    InputPin::EndFlush();
  }
  tee_->Flush(false);
  return S_OK;
}

HRESULT CSmartTeeInput::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  Pin::NewSegment(start, stop, rate);
  tee_->NewSegment(start, stop, rate);
  return S_OK;
}

CSmartTeeOutput::CSmartTeeOutput(CSmartTee* tee, std::string name)
    : OutputPin(tee, tee->filterLock(), std::move(name)), tee_(tee) {}

HRESULT CSmartTeeOutput::GetMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (position < 0) {
    return E_INVALIDARG;
  }
  // Only position 0 exists, and only while the input is connected. The output offers nothing until
  // the input type is known.
  if (position > 0 || !tee_->input()->IsConnected()) {
    return VFW_S_NO_MORE_ITEMS;
  }
  *out = tee_->input()->mediaType();
  return S_OK;
}

HRESULT CSmartTeeOutput::CheckMediaType(const MediaType& mt) {
  if (!tee_->input()->IsConnected()) {
    return VFW_E_NOT_CONNECTED;
  }
  const MediaType& in = tee_->input()->mediaType();
  // The type must match the input on major type, subtype, format type and format block, so the tee
  // never changes the type.
  return mt.majortype == in.majortype && mt.subtype == in.subtype &&
                 mt.formattype == in.formattype && mt.format == in.format
             ? S_OK
             : S_FALSE;
}

HRESULT CSmartTeeOutput::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  if (allocator == nullptr || props == nullptr) {
    return E_POINTER;
  }
  // The buffer size is the larger of the input's sample size and the upstream allocator's buffer
  // size. For example, an lSampleSize of 0 with an upstream cbBuffer of 460800 gives 460800.
  int32_t size = static_cast<int32_t>(tee_->input()->mediaType().lSampleSize);
  if (auto upstream = tee_->input()->allocator()) {
    AllocatorProperties theirs;
    if (Succeeded(upstream->GetProperties(&theirs))) {
      size = std::max(size, theirs.cbBuffer);
    }
  }
  // At least 4 buffers of at least 1 byte are requested, so a zero-sized type still gets usable
  // buffers; alignment is at least 1 and the prefix is at least 0.
  AllocatorProperties want{std::max(props->cBuffers, 4), std::max({props->cbBuffer, size, 1}),
                           std::max(props->cbAlign, 1), std::max(props->cbPrefix, 0)};
  AllocatorProperties got;
  HRESULT hr = allocator->SetProperties(want, &got);
  // It fails if the allocator granted smaller buffers than were asked for; a smaller buffer count
  // is accepted.
  return Failed(hr) ? hr : (got.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL);
}

HRESULT CSmartTeeOutput::DeliverCopy(const MediaSample& sample, bool preview) {
  SamplePtr out;
  // kNoWait makes a preview request fail at once when every buffer is in use, instead of blocking
  // the capture path.
  HRESULT hr = GetDeliveryBuffer(&out, nullptr, nullptr, preview ? Allocator::kNoWait : 0);
  if (Failed(hr)) {
    // A preview that got no buffer is skipped quietly. A capture whose allocator is not committed,
    // as while stopping, also gives S_OK. Any other capture failure goes back upstream.
    return preview || hr == VFW_E_NOT_COMMITTED ? S_OK : hr;
  }
  // The copy is cut to our buffer's size when the sample is larger.
  const int32_t length = std::min(sample.GetActualDataLength(), out->GetSize());
  std::memcpy(out->data(), sample.data(), static_cast<size_t>(length));
  out->SetActualDataLength(length);
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  // A preview is treated as having no time, so it is shown as it arrives. For capture, S_OK copies
  // both times, another success code copies the start time only, and a failure leaves the copy
  // untimed.
  const HRESULT timed = preview ? VFW_E_SAMPLE_TIME_NOT_SET : sample.GetTime(&start, &stop);
  if (Succeeded(timed)) {
    out->SetTime(&start, timed == S_OK ? &stop : nullptr);
  }
  out->SetSyncPoint(sample.IsSyncPoint() == S_OK);
  out->SetDiscontinuity(sample.IsDiscontinuity() == S_OK);
  return Deliver(out);
}

}  // namespace brisk
