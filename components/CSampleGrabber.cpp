/*
 * Implements the sample grabber: a pass-through whose input can be limited to a wanted type, which
 * can keep a copy of the latest sample for GetCurrentBuffer, and which in one-shot mode ends the
 * stream after the first delivered sample. lock_ guards the wanted type, the one-shot and
 * buffering flags and the copied buffer. Stop and end of flush clear the taken shot, so a later
 * run can take another.
 */
#include "components/CSampleGrabber.h"

#include <cstring>

#include "components/ComponentIds.h"

namespace brisk {

CSampleGrabber::CSampleGrabber() : CPassThroughFilter(CLSID_SampleGrabber, "Input", "Output") {}

void* CSampleGrabber::QueryInterface(const Guid& iid) {
  if (iid == ISampleGrabber::kIid) {
    return static_cast<ISampleGrabber*>(this);
  }
  return CPassThroughFilter::QueryInterface(iid);
}

// With nothing downstream the grabber acts as the end of the chain.
bool CSampleGrabber::IsRenderer() const {
  return !output()->IsConnected();
}

HRESULT CSampleGrabber::CheckInputType(const MediaType& mt) {
  std::lock_guard lock(lock_);
  if (!wanted_) {
    return S_OK;
  }
  const MediaType& w = *wanted_;
  // A null field in the wanted type matches anything, and the format block is never compared.
  if ((!w.majortype.IsNull() && w.majortype != mt.majortype) ||
      (!w.subtype.IsNull() && w.subtype != mt.subtype) ||
      (!w.formattype.IsNull() && w.formattype != mt.formattype)) {
    return S_FALSE;
  }
  return S_OK;
}

HRESULT CSampleGrabber::OnSample(const MediaSample& sample) {
  std::lock_guard lock(lock_);
  // After the shot is taken, further samples are refused.
  if (oneShot_ && shotTaken_) {
    return S_FALSE;
  }
  if (buffering_) {
    // The copy is kept whether or not the output is connected.
    buffer_.assign(sample.data(), sample.data() + sample.GetActualDataLength());
    haveSample_ = true;
  }
  return S_OK;
}

HRESULT CSampleGrabber::Transform(const SamplePtr& sample) {
  HRESULT hr = CPassThroughFilter::Transform(sample);
  bool ended = false;
  {
    std::lock_guard lock(lock_);
    // Only a sample the pass-through handled with S_OK counts as the shot.
    if (hr == S_OK && oneShot_ && !shotTaken_) {
      shotTaken_ = true;
      ended = true;
    }
  }
  if (!ended) {
    return hr;
  }
  // One shot taken: the stream ends here, and upstream is told to stop.
  if (output()->IsConnected()) {
    output()->DeliverEndOfStream();
  } else {
    NotifyEvent(EC_COMPLETE, S_OK, 0);
  }
  return S_FALSE;
}

HRESULT CSampleGrabber::EndOfStream() {
  {
    std::lock_guard lock(lock_);
    if (oneShot_ && shotTaken_) {
      return S_OK;  // the stream was ended already
    }
  }
  // An unconnected grabber reports completion itself.
  if (!output()->IsConnected()) {
    NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
  }
  return CPassThroughFilter::EndOfStream();
}

void CSampleGrabber::StopStreaming() {
  std::lock_guard lock(lock_);
  shotTaken_ = false;
}

void CSampleGrabber::OnEndFlush() {
  std::lock_guard lock(lock_);
  shotTaken_ = false;
}

HRESULT CSampleGrabber::SetOneShot(bool oneShot) {
  std::lock_guard lock(lock_);
  oneShot_ = oneShot;
  return S_OK;
}

HRESULT CSampleGrabber::SetMediaType(const MediaType* type) {
  // The wanted type can only change before the input connects.
  if (input()->IsConnected()) {
    return VFW_E_ALREADY_CONNECTED;
  }
  std::lock_guard lock(lock_);
  if (type == nullptr) {
    wanted_.reset();
  } else {
    wanted_ = *type;
  }
  return S_OK;
}

HRESULT CSampleGrabber::GetConnectedMediaType(MediaType* type) {
  if (type == nullptr) {
    return E_POINTER;
  }
  return input()->ConnectionMediaType(type);
}

HRESULT CSampleGrabber::SetBufferSamples(bool buffer) {
  std::lock_guard lock(lock_);
  buffering_ = buffer;
  if (!buffer) {
    buffer_.clear();
    haveSample_ = false;
  }
  return S_OK;
}

HRESULT CSampleGrabber::GetCurrentBuffer(int32_t* size, uint8_t* buffer) {
  if (size == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (!buffering_ || !haveSample_) {
    return VFW_E_WRONG_STATE;
  }
  const auto needed = static_cast<int32_t>(buffer_.size());
  // A null buffer asks only for the size.
  if (buffer == nullptr) {
    *size = needed;
    return S_OK;
  }
  // A caller's buffer that is too small gets E_OUTOFMEMORY, and *size is left unchanged.
  if (*size < needed) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(buffer, buffer_.data(), buffer_.size());
  *size = needed;
  return S_OK;
}

}  // namespace brisk
