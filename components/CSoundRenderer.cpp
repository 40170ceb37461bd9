/*
 * Renders PCM audio. It writes to an ALSA device when one is present and opens, and counts every
 * byte whether or not it is played. The device opens in StartStreaming, closes in StopStreaming or
 * after a failed write, and drops queued sound on a flush. As the graph's reference clock it
 * reports the graph's clock, or the system clock when it has no graph.
 */
#include "components/CSoundRenderer.h"

#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"
#include "graph/FilterGraph.h"

namespace brisk {

CSoundRenderer::CSoundRenderer(bool useSoundCard)
    : CRendererBase(CLSID_DSoundRender, "Audio Input pin (rendered)"),
      useSoundCard_(useSoundCard) {}

void* CSoundRenderer::QueryInterface(const Guid& iid) {
  if (iid == IReferenceClock::kIid) {
    return static_cast<IReferenceClock*>(this);
  }
  return CRendererBase::QueryInterface(iid);
}

HRESULT CSoundRenderer::CheckInputType(const MediaType& mt) {
  return IsPcmAudio(mt) ? S_OK : S_FALSE;
}

HRESULT CSoundRenderer::StartStreaming() {
  WaveFormatEx wfx;
  // It is disabled, the format is unreadable, or there is no card: output stays closed, Render
  // only counts bytes, and streaming still starts.
  if (!useSoundCard_ || !input()->mediaType().GetFormat(wfx) || !AlsaOutput::CardPresent()) {
    return S_OK;
  }
  // A card that cannot take the format leaves us on the clock alone.
  output_.Open(static_cast<int>(wfx.nSamplesPerSec), wfx.nChannels, wfx.wBitsPerSample);
  return S_OK;
}

void CSoundRenderer::StopStreaming() {
  output_.Close();
}

void CSoundRenderer::OnBeginFlush() {
  // Sound queued on the device is dropped so it does not play after the seek.
  output_.Drop();
}

void CSoundRenderer::Render(const SamplePtr& sample) {
  const int32_t length = sample->GetActualDataLength();
  if (output_.IsOpen() && !output_.Write(sample->data(), length)) {
    output_.Close();  // the device went away; go on without it
  }
  // Bytes are counted even when nothing reaches a device, so bytesRendered counts what was
  // consumed, not what was heard.
  bytes_ += length;
}

HRESULT CSoundRenderer::GetTime(REFERENCE_TIME* time) {
  if (time == nullptr) {
    return E_POINTER;
  }
  FilterGraph* owner = graph();
  // Outside a graph the system clock is used, so the clock still runs.
  Clock& clock = owner != nullptr ? owner->clock() : SystemClock();
  *time = static_cast<REFERENCE_TIME>(clock.MonotonicMs()) * kUnitsPerMs;
  return S_OK;
}

}  // namespace brisk
