/*
 * Input-pin side of the colour converter: it accepts the encoder's tiled 4:2:0 video, reads the
 * frame size from the upstream encoder's property set at connect time, and turns each received
 * sample into a YUY2 sample on the owner's output pin. CheckMediaType records on the filter
 * whether the chosen subtype is byte-swapped. CompleteConnect may resize the filter's output
 * format. Receive reads both of these through the owner while copying timing and flags to the new
 * sample.
 */
#include "filters/colour/CYUYVConvert.h"
#include "filters/colour/TiledConverter.h"
#include "graph/KsProperty.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Property ids read from kEncoderPropertySet in CompleteConnect.
constexpr uint32_t kStreamTypeProperty = 0;
constexpr uint32_t kSizeCodeProperty = 3;
constexpr uint32_t kStandardProperty = 4;

}  // namespace

CInputPin::CInputPin(CYUYVConvert* filter)
    : InputPin(filter, filter->filterLock(), "Input"), owner_(filter) {}

HRESULT CInputPin::CheckMediaType(const MediaType& mt) {
  if (mt.majortype != MEDIATYPE_Video) {
    return S_FALSE;
  }
  if (mt.subtype != MEDIASUBTYPE_IYUV && mt.subtype != MEDIASUBTYPE_TiledNV &&
      mt.subtype != MEDIASUBTYPE_TiledNVSwapped) {
    return S_FALSE;
  }
  // Accepting a type also records whether the input is the byte-swapped variant; Receive passes
  // that flag to the conversion.
  owner_->SetByteSwapped(mt.subtype == MEDIASUBTYPE_TiledNVSwapped);
  return S_OK;
}

HRESULT CInputPin::CompleteConnect(Pin* receivePin) {
  // With no upstream property set, the owner keeps its current encoder values and frame size.
  BaseFilter* upstream = receivePin != nullptr ? receivePin->filter() : nullptr;
  IKsPropertySet* set = upstream != nullptr ? Query<IKsPropertySet>(upstream) : nullptr;
  if (set != nullptr) {
    // Start from the owner's values so that a property the encoder cannot answer leaves that value
    // unchanged.
    int32_t streamType = owner_->streamType();
    int32_t standard = owner_->standard();
    if (KsCanGet(set, kEncoderPropertySet, kStreamTypeProperty)) {
      KsGetValue(set, kEncoderPropertySet, kStreamTypeProperty, &streamType);
    }
    if (KsCanGet(set, kEncoderPropertySet, kStandardProperty)) {
      KsGetValue(set, kEncoderPropertySet, kStandardProperty, &standard);
    }
    owner_->SetEncoderValues(streamType, standard);
    int32_t sizeCode = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The size changes only when the size code is readable and ChooseFrameSize knows the
    // combination; for example, standard 1, code 2, stream type 2 and setting 0 give 352 x 288.
    if (KsCanGet(set, kEncoderPropertySet, kSizeCodeProperty) &&
        Succeeded(KsGetValue(set, kEncoderPropertySet, kSizeCodeProperty, &sizeCode)) &&
        ChooseFrameSize(standard, sizeCode, streamType, owner_->setting(), &width, &height)) {
      owner_->SetFrameSize(width, height);
    }
  }
  return InputPin::CompleteConnect(receivePin);
}

HRESULT CInputPin::Receive(const SamplePtr& sample) {
  // Serialises Receive calls; the base Receive runs first, and any result other than S_OK is
  // passed back without producing output.
  std::lock_guard lock(receiveLock());
  HRESULT hr = InputPin::Receive(sample);
  if (hr != S_OK) {
    return hr;
  }
  const int32_t height = owner_->height();
  const int32_t width = owner_->width();
  uint8_t* source = nullptr;
  sample->GetPointer(&source);
  const int32_t length = sample->GetActualDataLength();
  // Input stride derived from the sample length at 1.5 bytes per pixel: 518400 bytes at height 480
  // give 518400 / 720 = 720.
  const auto stride = static_cast<size_t>(static_cast<double>(length) / (1.5 * height));

  SamplePtr out;
  if (Failed(owner_->output().GetDeliveryBuffer(&out, nullptr, nullptr)) || !out) {
    return E_POINTER;
  }
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  // Start and stop are both copied when both are set; with only a start, the output gets no stop
  // time.
  HRESULT times = sample->GetTime(&start, &stop);
  if (times == S_OK) {
    out->SetTime(&start, &stop);
  } else if (times == VFW_S_NO_STOP_TIME) {
    out->SetTime(&start, nullptr);
  }
  if (sample->IsSyncPoint() == S_OK) {
    out->SetSyncPoint(true);
  }
  if (sample->IsPreroll() == S_OK) {
    out->SetPreroll(true);
  }
  if (sample->IsDiscontinuity() == S_OK) {
    out->SetDiscontinuity(true);
  }
  std::optional<MediaType> attached;
  if (sample->GetMediaType(&attached) == S_OK && attached) {
    out->SetMediaType(&*attached);
  }
  int64_t mediaStart = 0;
  int64_t mediaStop = 0;
  if (sample->GetMediaTime(&mediaStart, &mediaStop) == S_OK) {
    out->SetMediaTime(&mediaStart, &mediaStop);
  }

  // A zero-size buffer counts as success without delivering anything; a buffer under 2 bytes per
  // pixel (691200 at 720 x 480) drops the frame.
  const int32_t size = out->GetSize();
  if (size == 0) {
    return S_OK;
  }
  if (size < width * height * 2) {
    return S_FALSE;  // the frame is dropped
  }
  uint8_t* target = nullptr;
  if (Failed(out->GetPointer(&target)) || target == nullptr) {
    return E_POINTER;
  }
  // A sample shorter than its frame is dropped rather than read past its end.
  if (source == nullptr ||
      !ConvertTiledToYuy2(source, static_cast<size_t>(length), static_cast<uint32_t>(width),
                          static_cast<uint32_t>(height), stride, owner_->byteSwapped(), target,
                          static_cast<size_t>(size / height))) {
    return S_FALSE;
  }
  // The output row stride passed above is size / height, so the whole buffer is marked as used,
  // padding included.
  out->SetActualDataLength(size);
  owner_->output().Deliver(out);
  return S_OK;
}

HRESULT CInputPin::EndOfStream() {
  // End of stream is forwarded downstream on the output pin before the base pin handles it.
  owner_->output().DeliverEndOfStream();
  return InputPin::EndOfStream();
}

}  // namespace brisk
