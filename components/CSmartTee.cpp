/*
 * Wires the tee's three pins and fans each stream event from the input out to whichever outputs
 * are connected. The input pin calls Receive, EndOfStream, Flush and NewSegment here, and each
 * loops over capture then preview, skipping an unconnected output. Only the capture output's
 * delivery result goes back upstream.
 */
#include "components/CSmartTee.h"

#include "components/CSmartTeePins.h"
#include "components/ComponentIds.h"

namespace brisk {

CSmartTee::CSmartTee()
    : BaseFilter(CLSID_SmartTee),
      input_(std::make_unique<CSmartTeeInput>(this)),
      capture_(std::make_unique<CSmartTeeOutput>(this, "Capture")),
      preview_(std::make_unique<CSmartTeeOutput>(this, "Preview")) {}

CSmartTee::~CSmartTee() = default;

// Pin order is fixed: 0 is the input, 1 is Capture and 2 is Preview. Any other index, including a
// negative one, gives null.
Pin* CSmartTee::GetPin(int n) {
  switch (n) {
    case 0:
      return input_.get();
    case 1:
      return capture_.get();
    case 2:
      return preview_.get();
    default:
      return nullptr;
  }
}

HRESULT CSmartTee::Stop() {
  // The base stop runs first, so the pins go inactive and refuse new samples. The receive lock is
  // then taken and released at once, which only waits for a Receive already inside the input pin
  // to return before Stop does.
  HRESULT hr = BaseFilter::Stop();
  std::lock_guard receive(input_->receiveLock());  // a sample in progress leaves
  return hr;
}

HRESULT CSmartTee::Receive(const SamplePtr& sample) {
  HRESULT hr = S_OK;
  // Capture goes first and its result is what upstream sees, so a failed capture delivery can stop
  // the stream.
  if (capture_->IsConnected()) {
    // false selects the capture path in DeliverCopy: it may wait for a buffer and it keeps the
    // sample's times.
    hr = capture_->DeliverCopy(*sample, false);
  }
  if (preview_->IsConnected()) {
    preview_->DeliverCopy(*sample, true);  // the preview never stops the capture
  }
  return hr;
}

void CSmartTee::EndOfStream() {
  for (CSmartTeeOutput* out : {capture_.get(), preview_.get()}) {
    if (out->IsConnected()) {
      out->DeliverEndOfStream();
    }
  }
}

void CSmartTee::Flush(bool begin) {
  for (CSmartTeeOutput* out : {capture_.get(), preview_.get()}) {
    if (out->IsConnected()) {
      begin ? out->DeliverBeginFlush() : out->DeliverEndFlush();
    }
  }
}

void CSmartTee::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  for (CSmartTeeOutput* out : {capture_.get(), preview_.get()}) {
    if (out->IsConnected()) {
      out->DeliverNewSegment(start, stop, rate);
    }
  }
}

}  // namespace brisk
