/*
 * Implements the accessors of a media sample over the buffer given at construction. Each time pair
 * has its own has-flags, so a getter can tell unset times from zero. Reset clears the flags,
 * marks, attached type and length for reuse, but keeps the buffer and its size.
 */
#include "graph/MediaSample.h"

namespace brisk {

HRESULT MediaSample::GetPointer(uint8_t** out) const {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = buffer_;
  return S_OK;
}

HRESULT MediaSample::SetActualDataLength(int32_t length) {
  // Accepts 0 through GetSize(). For a 4096-byte buffer, 4096 is allowed, while 4097 or -1 return
  // VFW_E_BUFFER_OVERFLOW.
  if (length < 0 || length > size_) {
    return VFW_E_BUFFER_OVERFLOW;
  }
  actual_ = length;
  return S_OK;
}

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const {
  // The unset-time check comes before the pointer check, so a sample without times reports
  // VFW_E_SAMPLE_TIME_NOT_SET even for null arguments.
  if (!hasStart_) {
    return VFW_E_SAMPLE_TIME_NOT_SET;
  }
  if (start == nullptr || stop == nullptr) {
    return E_POINTER;
  }
  *start = start_;
  if (!hasStop_) {
    *stop = start_ + 1;
    return VFW_S_NO_STOP_TIME;
  }
  *stop = stop_;
  return S_OK;
}

HRESULT MediaSample::SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop) {
  hasStart_ = start != nullptr;
  // A stop without a start is ignored, and absent values are zeroed so no earlier time lingers.
  hasStop_ = hasStart_ && stop != nullptr;
  start_ = hasStart_ ? *start : 0;
  stop_ = hasStop_ ? *stop : 0;
  return S_OK;
}

HRESULT MediaSample::GetMediaTime(int64_t* start, int64_t* stop) const {
  if (!hasMediaTime_) {
    return VFW_E_SAMPLE_TIME_NOT_SET;
  }
  if (start == nullptr || stop == nullptr) {
    return E_POINTER;
  }
  *start = mediaStart_;
  *stop = mediaStop_;
  return S_OK;
}

HRESULT MediaSample::SetMediaTime(const int64_t* start, const int64_t* stop) {
  // Takes both pointers or neither; a single pointer fails without changing the stored media
  // times.
  if ((start == nullptr) != (stop == nullptr)) {
    return E_POINTER;
  }
  hasMediaTime_ = start != nullptr;
  mediaStart_ = hasMediaTime_ ? *start : 0;
  mediaStop_ = hasMediaTime_ ? *stop : 0;
  return S_OK;
}

HRESULT MediaSample::SetSyncPoint(bool on) {
  syncPoint_ = on;
  return S_OK;
}

HRESULT MediaSample::SetPreroll(bool on) {
  preroll_ = on;
  return S_OK;
}

HRESULT MediaSample::SetDiscontinuity(bool on) {
  discontinuity_ = on;
  return S_OK;
}

HRESULT MediaSample::GetMediaType(std::optional<MediaType>* out) const {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (!mediaType_) {
    out->reset();
    return S_FALSE;
  }
  *out = mediaType_;
  return S_OK;
}

HRESULT MediaSample::SetMediaType(const MediaType* type) {
  if (type == nullptr) {
    mediaType_.reset();
  } else {
    mediaType_ = *type;
  }
  return S_OK;
}

void MediaSample::Reset() {
  actual_ = 0;
  hasStart_ = hasStop_ = hasMediaTime_ = false;
  syncPoint_ = preroll_ = discontinuity_ = false;
  mediaType_.reset();
}

}  // namespace brisk
