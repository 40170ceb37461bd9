/*
 * Converts uncompressed pictures from one listed subtype to another at the same size. Type checks
 * limit the input and output to the subtypes given at construction. Output types are built from
 * the input's size and frame time. Transform converts each whole picture into an output buffer and
 * passes on its times and flags.
 */
#include "components/CVideoConverter.h"

#include <algorithm>

#include "components/CodecMediaTypes.h"

namespace brisk {
namespace {

bool Contains(const std::vector<Guid>& list, const Guid& g) {
  return std::find(list.begin(), list.end(), g) != list.end();
}

}  // namespace

CVideoConverter::CVideoConverter(const Guid& clsid, std::vector<Guid> inputs,
                                 std::vector<Guid> outputs)
    : CTransformFilter(clsid, "Input", "Output"),
      inputs_(std::move(inputs)),
      outputs_(std::move(outputs)) {}

HRESULT CVideoConverter::CheckInputType(const MediaType& mt) {
  // The input must be uncompressed video whose subtype is in the constructor's input list.
  return IsUncompressedVideo(mt) && Contains(inputs_, mt.subtype) ? S_OK : S_FALSE;
}

HRESULT CVideoConverter::GetOutputType(int position, MediaType* out) {
  // Each output subtype gives one offer, in list order; negative positions are refused by the pin
  // before this is reached.
  if (position >= static_cast<int>(outputs_.size())) {
    return VFW_S_NO_MORE_ITEMS;
  }
  const MediaType& in = input()->mediaType();
  int w = 0;
  int h = 0;
  // An input whose size cannot be read yields no output types.
  if (!VideoSizeOf(in, &w, &h)) {
    return VFW_S_NO_MORE_ITEMS;
  }
  *out = MakeUncompressedVideoType(outputs_[static_cast<size_t>(position)], w, h, FrameTimeOf(in));
  return S_OK;
}

HRESULT CVideoConverter::CheckOutputType(const MediaType& mt) {
  int w = 0;
  int h = 0;
  int inW = 0;
  int inH = 0;
  if (!IsUncompressedVideo(mt) || !Contains(outputs_, mt.subtype) || !VideoSizeOf(mt, &w, &h) ||
      !VideoSizeOf(input()->mediaType(), &inW, &inH)) {
    return S_FALSE;
  }
  // Only the same width and height as the input are accepted, so no scaling is ever asked of the
  // converter.
  return w == inW && h == inH ? S_OK : S_FALSE;
}

void CVideoConverter::OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) {
  *count = 3;
  *size = LayoutOf(type).BufferSize();
}

HRESULT CVideoConverter::Transform(const SamplePtr& sample) {
  const PictureLayout from = LayoutOf(input()->mediaType());
  const PictureLayout to = LayoutOf(output()->mediaType());
  // A sample shorter than one input picture is dropped with S_OK, so the stream goes on.
  if (sample->GetActualDataLength() < from.BufferSize()) {
    return S_OK;  // not a whole picture: dropped
  }
  SamplePtr out;
  HRESULT hr = GetOutputBuffer(&out);
  if (Failed(hr)) {
    return hr;
  }
  // A failed conversion drops the picture without an error; the unused buffer is not delivered.
  if (!converter_.Convert(sample->data(), from, out->data(), to)) {
    return S_OK;
  }
  out->SetActualDataLength(to.BufferSize());
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  HRESULT timed = sample->GetTime(&start, &stop);
  // S_OK copies both times, VFW_S_NO_STOP_TIME copies only the start, and any other result leaves
  // the output untimed.
  if (timed == S_OK) {
    out->SetTime(&start, &stop);
  } else if (timed == VFW_S_NO_STOP_TIME) {
    out->SetTime(&start, nullptr);
  }
  out->SetSyncPoint(sample->IsSyncPoint() == S_OK);
  out->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
  return DeliverOutput(out);
}

}  // namespace brisk
