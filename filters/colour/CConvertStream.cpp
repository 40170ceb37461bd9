/*
 * Provides the output pin of CYUYVConvert, offering a single YUY2 video type sized from the
 * owner's width and height. It refuses to connect until the owner's input is connected. It asks
 * the allocator for six buffers of two bytes per pixel and fails if it is given less.
 */
#include "filters/colour/CYUYVConvert.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr int32_t kOutputBuffers = 6;

}  // namespace

CConvertStream::CConvertStream(CYUYVConvert* filter)
    : OutputPin(filter, filter->filterLock(), "Out"), owner_(filter) {}

HRESULT CConvertStream::GetMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  // Only one type is offered, at position 0.
  if (position != 0) {
    return E_INVALIDARG;
  }
  VideoInfoHeader format = owner_->OutputFormat();
  format.bmiHeader.biCompression = MakeFourCC('Y', 'U', 'Y', '2');
  format.rcSource = {0, 0, owner_->width(), owner_->height()};
  format.rcTarget = format.rcSource;
  MediaType mt;
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_YUY2;
  mt.bFixedSizeSamples = true;
  mt.bTemporalCompression = false;
  // YUY2 uses two bytes per pixel, so 720x576 gives 829440 bytes.
  mt.lSampleSize = static_cast<uint32_t>(owner_->width() * owner_->height() * 2);
  mt.SetFormat(FORMAT_VideoInfo, format);
  *out = mt;
  return S_OK;
}

HRESULT CConvertStream::CheckMediaType(const MediaType& mt) {
  return mt.majortype == MEDIATYPE_Video && mt.subtype == MEDIASUBTYPE_YUY2 ? S_OK : E_FAIL;
}

HRESULT CConvertStream::CheckConnect(Pin* pin) {
  // The output format is built from the owner's dimensions, so connecting is refused until the
  // input pin is connected.
  if (!owner_->input().IsConnected()) {
    return E_FAIL;
  }
  return OutputPin::CheckConnect(pin);
}

HRESULT CConvertStream::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  if (allocator == nullptr || props == nullptr) {
    return E_POINTER;
  }
  props->cBuffers = kOutputBuffers;
  props->cbBuffer = owner_->width() * owner_->height() * 2;
  // An alignment of zero or less is replaced with 1 before the request is made.
  if (props->cbAlign <= 0) {
    props->cbAlign = 1;
  }
  AllocatorProperties granted;
  HRESULT hr = allocator->SetProperties(*props, &granted);
  if (Failed(hr)) {
    return hr;
  }
  // Fewer buffers or smaller buffers than requested fail with E_INVALIDARG; receiving more is
  // accepted.
  return granted.cBuffers < props->cBuffers || granted.cbBuffer < props->cbBuffer ? E_INVALIDARG
                                                                                  : S_OK;
}

}  // namespace brisk
