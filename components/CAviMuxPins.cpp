/*
 * Pins of the AVI multiplexer. Each input admits one video stream with a video-info block or one
 * audio stream the codec table knows, passes samples and end of stream to the filter under its
 * receive lock, and asks the filter for another free input once connected. The output offers a
 * single AVI stream type, accepts a byte stream whose subtype is AVI or empty, and asks for at
 * least four 64 KiB buffers.
 */
#include "components/CAviMuxPins.h"

#include <algorithm>

#include "components/CAviMux.h"
#include "components/CodecMediaTypes.h"
#include "graph/MediaGuids.h"

namespace brisk {

CAviMuxInput::CAviMuxInput(CAviMux* mux, std::string name)
    : InputPin(mux, mux->filterLock(), std::move(name)), mux_(mux) {}

HRESULT CAviMuxInput::CheckMediaType(const MediaType& mt) {
  CodecInfo info;
  if (mt.majortype == MEDIATYPE_Video) {
    // Both kinds need CodecFromMediaType to find a codec; video must also carry FORMAT_VideoInfo,
    // so other video format blocks are refused.
    return mt.formattype == FORMAT_VideoInfo && CodecFromMediaType(mt, &info) ? S_OK : S_FALSE;
  }
  if (mt.majortype == MEDIATYPE_Audio) {
    return CodecFromMediaType(mt, &info) ? S_OK : S_FALSE;
  }
  return S_FALSE;
}

HRESULT CAviMuxInput::CompleteConnect(Pin* receivePin) {
  HRESULT hr = InputPin::CompleteConnect(receivePin);
  if (Succeeded(hr)) {
    mux_->AddFreeInput();
  }
  return hr;
}

HRESULT CAviMuxInput::Receive(const SamplePtr& sample) {
  std::lock_guard receive(receiveLock());
  HRESULT hr = InputPin::Receive(sample);
  // Only a sample the base pin takes with S_OK reaches the filter; any other result goes back
  // unchanged.
  return hr == S_OK ? mux_->Receive(this, *sample) : hr;
}

HRESULT CAviMuxInput::EndOfStream() {
  std::lock_guard receive(receiveLock());
  if (CheckStreaming() == S_OK) {
    mux_->EndOfStream(this);
  }
  return S_OK;
}

CAviMuxOutput::CAviMuxOutput(CAviMux* mux) : OutputPin(mux, mux->filterLock(), "AVI Out") {}

HRESULT CAviMuxOutput::GetMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (position != 0) {
    return Pin::GetMediaType(position, out);
  }
  *out = MakeStreamType(MEDIASUBTYPE_Avi);
  return S_OK;
}

HRESULT CAviMuxOutput::CheckMediaType(const MediaType& mt) {
  return mt.majortype == MEDIATYPE_Stream && (mt.subtype.IsNull() || mt.subtype == MEDIASUBTYPE_Avi)
             ? S_OK
             : S_FALSE;
}

HRESULT CAviMuxOutput::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  if (allocator == nullptr || props == nullptr) {
    return E_POINTER;
  }
  // Each property is raised to a floor and otherwise kept: a request for 2 buffers of 32768 bytes
  // becomes 4 buffers of 65536.
  AllocatorProperties want{std::max(props->cBuffers, 4), std::max(props->cbBuffer, 65536),
                           std::max(props->cbAlign, 1), std::max(props->cbPrefix, 0)};
  AllocatorProperties got;
  return allocator->SetProperties(want, &got);
}

}  // namespace brisk
