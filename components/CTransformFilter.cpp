/*
 * Base for one-in, one-out filters. It owns the input and output pins and brackets streaming with
 * StartStreaming and StopStreaming. StartStreaming runs on the first move out of stopped, and
 * StopStreaming runs after a stop once no sample is being transformed. Its helpers turn the output
 * pin's buffer and delivery errors into results a Transform can simply return.
 */
#include "components/CTransformFilter.h"

namespace brisk {

CTransformFilter::CTransformFilter(const Guid& clsid, std::string inputName, std::string outputName)
    : BaseFilter(clsid),
      input_(std::make_unique<CTransformInputPin>(this, std::move(inputName))),
      output_(std::make_unique<CTransformOutputPin>(this, std::move(outputName))) {}

CTransformFilter::~CTransformFilter() = default;

Pin* CTransformFilter::GetPin(int n) {
  return n == 0 ? static_cast<Pin*>(input_.get())
                : (n == 1 ? static_cast<Pin*>(output_.get()) : nullptr);
}

HRESULT CTransformFilter::Pause() {
  std::lock_guard lock(lock_);
  // Streaming starts only when leaving stopped with a connected input. Paused to paused or running
  // to paused does not restart it.
  if (state_ == FilterState::kStopped && input_->IsConnected()) {
    HRESULT hr = StartStreaming();
    // A failed start returns before the base pause, so the filter stays stopped.
    if (Failed(hr)) {
      return hr;
    }
  }
  return BaseFilter::Pause();
}

HRESULT CTransformFilter::Stop() {
  // The state is read before the base stop changes it, so StopStreaming runs once per active
  // period and never for a stop while already stopped.
  const bool wasActive = state_ != FilterState::kStopped;
  HRESULT hr = BaseFilter::Stop();
  if (wasActive) {
    // Inactive pins refuse new samples; wait out one in progress. (Not
    // under the filter lock: a sample in progress takes it to check its
    // connection.)
    std::lock_guard receive(input_->receiveLock());
    StopStreaming();
  }
  return hr;
}

HRESULT CTransformFilter::CheckOutputType(const MediaType& mt) {
  // Offered types are walked from position 0 until GetOutputType gives anything but S_OK. The type
  // must equal one of them in major type, subtype, format type and format block.
  for (int i = 0;; ++i) {
    MediaType offered;
    if (GetOutputType(i, &offered) != S_OK) {
      return S_FALSE;
    }
    if (offered.majortype == mt.majortype && offered.subtype == mt.subtype &&
        offered.formattype == mt.formattype && offered.format == mt.format) {
      return S_OK;
    }
  }
}

void CTransformFilter::OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) {
  *count = 3;
  *size = static_cast<int32_t>(type.lSampleSize > 0 ? type.lSampleSize : 65536);
}

HRESULT CTransformFilter::EndOfStream() {
  return output_->IsConnected() ? output_->DeliverEndOfStream() : S_OK;
}

HRESULT CTransformFilter::GetOutputBuffer(SamplePtr* out) {
  HRESULT hr = output_->GetDeliveryBuffer(out, nullptr, nullptr);
  // An uncommitted allocator or no allocator means the filter is stopping or unconnected, and both
  // are reported as VFW_E_WRONG_STATE.
  return hr == VFW_E_NOT_COMMITTED || hr == VFW_E_NO_ALLOCATOR ? VFW_E_WRONG_STATE : hr;
}

HRESULT CTransformFilter::DeliverOutput(const SamplePtr& sample) {
  HRESULT hr = output_->Deliver(sample);
  // An unconnected output is success, so a filter whose output is unused still consumes its input.
  return hr == VFW_E_NOT_CONNECTED ? S_OK : hr;
}

}  // namespace brisk
