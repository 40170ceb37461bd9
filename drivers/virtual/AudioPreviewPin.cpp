/*
 * Serves generated PCM sound as a capture pin. GetMediaType offers 16-bit stereo at the encoder's
 * audio rate, and CheckMediaType and DecideBufferSize accept only what FormatOf admits.
 * OnThreadStart takes the rate and channels from the connected type. FillBuffer then fills each
 * sample with one 40 ms block from SoundGenerator, timed by the count of frames delivered so far.
 */
#include "drivers/virtual/AudioPreviewPin.h"

#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/VirtualCaptureFilter.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr int kBlocksPerSecond = 25;
constexpr int kBuffers = 4;

// Accepts PCM in a WaveFormatEx block: 16 bits, one or two channels, 8000 to 48000 Hz. wfx is
// filled along the way.
bool FormatOf(const MediaType& mt, WaveFormatEx* wfx) {
  return mt.majortype == MEDIATYPE_Audio && mt.subtype == MEDIASUBTYPE_PCM &&
         mt.formattype == FORMAT_WaveFormatEx && mt.GetFormat(*wfx) &&
         wfx->wFormatTag == WAVE_FORMAT_PCM && wfx->wBitsPerSample == 16 &&
         (wfx->nChannels == 1 || wfx->nChannels == 2) && wfx->nSamplesPerSec >= 8000 &&
         wfx->nSamplesPerSec <= 48000;
}

int BlockBytes(const WaveFormatEx& wfx) {
  // Frames are rounded up so the buffer holds the largest block; 48000 Hz stereo needs 1920
  // frames, or 7680 bytes.
  const int frames = static_cast<int>(wfx.nSamplesPerSec + kBlocksPerSecond - 1) / kBlocksPerSecond;
  return frames * wfx.nChannels * 2;
}

}  // namespace

AudioPreviewPin::AudioPreviewPin(VirtualCaptureFilter* filter)
    : CapturePin(filter, VirtualCaptureFilter::kAudioPreview, kGuidNull) {}

HRESULT AudioPreviewPin::GetMediaType(int position, MediaType* out) {
  if (position != 0) {
    // Only position 0 is answered here; the other positions go to the base pin.
    return Pin::GetMediaType(position, out);
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = MakePcmType(StreamConfig::From(owner().device().Encoder(), true).audioRate, 2, 16);
  return S_OK;
}

HRESULT AudioPreviewPin::CheckMediaType(const MediaType& mt) {
  WaveFormatEx wfx;
  return FormatOf(mt, &wfx) ? S_OK : S_FALSE;
}

HRESULT AudioPreviewPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  WaveFormatEx wfx;
  if (!FormatOf(mediaType_, &wfx)) {
    return E_UNEXPECTED;
  }
  AllocatorProperties want = *props;
  want.cBuffers = std::max(want.cBuffers, kBuffers);
  // Each request is only raised above the caller's props, never lowered.
  want.cbBuffer = std::max(want.cbBuffer, BlockBytes(wfx));
  want.cbAlign = std::max(want.cbAlign, 2);  // whole 16-bit samples
  AllocatorProperties got;
  HRESULT hr = allocator->SetProperties(want, &got);
  if (Failed(hr)) {
    return hr;
  }
  // The allocator may grant less than asked; less than one block is refused, since FillBuffer
  // would then fail with E_UNEXPECTED.
  return got.cbBuffer >= BlockBytes(wfx) && got.cBuffers >= 1 ? S_OK : E_FAIL;
}

void AudioPreviewPin::OnThreadStart() {
  WaveFormatEx wfx;
  // If the connected type fails FormatOf, the previous rate_ and channels_ stay.
  if (FormatOf(mediaType_, &wfx)) {
    rate_ = static_cast<int>(wfx.nSamplesPerSec);
    channels_ = wfx.nChannels;
  }
  // Restarting at 0 makes the first sample after each start a discontinuity.
  samples_ = 0;
}

HRESULT AudioPreviewPin::FillBuffer(MediaSample* sample) {
  // Block n covers samples [n * rate / 25, (n + 1) * rate / 25).
  const int64_t block = samples_ * kBlocksPerSecond / rate_;
  // At 48000 Hz, samples_ 0 gives block 0 and end 1920; the next call starts at 1920 and ends at
  // 3840, each block 40 ms.
  const int64_t end = (block + 1) * rate_ / kBlocksPerSecond;
  // Times are derived from the frame count rather than by adding durations, so they do not drift.
  const REFERENCE_TIME start = samples_ * kUnitsPerSecond / rate_;
  if (PastLimit(start)) {
    return S_FALSE;
  }
  if (!WaitForMediaTime(start)) {
    return S_FALSE;
  }
  const auto frames = static_cast<int>(end - samples_);
  // frames never exceeds one block at the connected rate, and DecideBufferSize checked that the
  // buffer holds one.
  if (sample->GetSize() < frames * channels_ * 2) {
    return E_UNEXPECTED;
  }
  SoundGenerator::Generate(owner().device().CurrentScene(),
                           reinterpret_cast<int16_t*>(sample->data()), frames, channels_, rate_,
                           samples_, false);
  sample->SetActualDataLength(frames * channels_ * 2);
  REFERENCE_TIME stop = end * kUnitsPerSecond / rate_;
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(true);
  sample->SetDiscontinuity(samples_ == 0);
  // Advancing to end makes the next call start on the next block.
  samples_ = end;
  return S_OK;
}

}  // namespace brisk
