/*
 * Implements the transform side of a pass-through. The output offers exactly the input's type, and
 * each sample that OnSample accepts is copied into an output buffer along with its times and
 * flags.
 */
#include "components/CPassThroughFilter.h"

#include <algorithm>
#include <cstring>

namespace brisk {

// Only one type is offered, at position 0: the input's own.
HRESULT CPassThroughFilter::GetOutputType(int position, MediaType* out) {
  if (position > 0) {
    return VFW_S_NO_MORE_ITEMS;
  }
  *out = input()->mediaType();
  return S_OK;
}

// Only the major type, subtype, format type and format block are compared; fields such as the
// sample size may differ.
HRESULT CPassThroughFilter::CheckOutputType(const MediaType& mt) {
  const MediaType& in = input()->mediaType();
  return mt.majortype == in.majortype && mt.subtype == in.subtype &&
                 mt.formattype == in.formattype && mt.format == in.format
             ? S_OK
             : S_FALSE;
}

// Three buffers, each as large as the type's sample size or upstream's buffer, whichever is
// larger, and never below 1 byte, so a zero sample size still gets a buffer.
void CPassThroughFilter::OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) {
  *count = 3;
  *size = static_cast<int32_t>(type.lSampleSize);
  // Stream types have no sample size: take what upstream uses.
  if (auto upstream = input()->allocator()) {
    AllocatorProperties props;
    if (Succeeded(upstream->GetProperties(&props))) {
      *size = std::max(*size, props.cbBuffer);
    }
  }
  *size = std::max(*size, 1);
}

HRESULT CPassThroughFilter::Transform(const SamplePtr& sample) {
  HRESULT hr = OnSample(*sample);
  // Any answer other than S_OK, S_FALSE included, goes back upstream and nothing is delivered.
  if (hr != S_OK) {
    return hr;
  }
  // With nothing downstream the sample has still been seen, and S_OK keeps upstream sending.
  if (!output()->IsConnected()) {
    return S_OK;
  }
  SamplePtr out;
  hr = GetOutputBuffer(&out);
  if (Failed(hr)) {
    return hr;
  }
  // The copy is clipped to the output buffer, so a longer sample is cut short.
  const int32_t length = std::min(sample->GetActualDataLength(), out->GetSize());
  std::memcpy(out->data(), sample->data(), static_cast<size_t>(length));
  out->SetActualDataLength(length);
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  const HRESULT timed = sample->GetTime(&start, &stop);
  // Times are copied as upstream set them: both, start only, or none.
  if (timed == S_OK) {
    out->SetTime(&start, &stop);
  } else if (timed == VFW_S_NO_STOP_TIME) {
    out->SetTime(&start, nullptr);
  }
  int64_t mediaStart = 0;
  int64_t mediaStop = 0;
  if (sample->GetMediaTime(&mediaStart, &mediaStop) == S_OK) {
    out->SetMediaTime(&mediaStart, &mediaStop);
  }
  out->SetSyncPoint(sample->IsSyncPoint() == S_OK);
  out->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
  out->SetPreroll(sample->IsPreroll() == S_OK);
  return DeliverOutput(out);
}

}  // namespace brisk
