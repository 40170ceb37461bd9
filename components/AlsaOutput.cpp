/*
 * Plays interleaved PCM through the default ALSA playback device. Open checks the format and sets
 * up the device, Write pushes whole frames, Drop discards queued sound but leaves the device
 * ready, and Close releases it. Open closes first, so it can be called again to change format.
 */
#include "components/AlsaOutput.h"

#include <alsa/asoundlib.h>

namespace brisk {
namespace {

// Sound written at its presentation time is heard this much later; short,
// so picture and sound stay together.
constexpr unsigned kLatencyUs = 50000;

}  // namespace

AlsaOutput::~AlsaOutput() {
  Close();
}

bool AlsaOutput::CardPresent() {
  int card = -1;
  // snd_card_next starts from -1 and gives the first card index, or leaves -1 when there is no
  // card.
  return snd_card_next(&card) == 0 && card >= 0;
}

bool AlsaOutput::Open(int sampleRate, int channels, int bitsPerSample) {
  Close();
  if (channels <= 0 || sampleRate <= 0 || (bitsPerSample != 8 && bitsPerSample != 16)) {
    return false;
  }
  if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    pcm_ = nullptr;
    return false;
  }
  // 8-bit samples are unsigned and 16-bit samples are signed little-endian.
  const snd_pcm_format_t format = bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  if (snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(channels), static_cast<unsigned>(sampleRate), 1,
                         kLatencyUs) < 0) {
    Close();
    return false;
  }
  // For example, 2 channels at 16 bits give 4 bytes per frame, which Write uses to turn bytes into
  // frames.
  frameBytes_ = channels * bitsPerSample / 8;
  return true;
}

bool AlsaOutput::Write(const uint8_t* data, int32_t bytes) {
  if (pcm_ == nullptr || frameBytes_ <= 0) {
    return false;
  }
  // Trailing bytes that do not fill a frame are ignored: 10 bytes with 4-byte frames write 2
  // frames.
  snd_pcm_uframes_t left = static_cast<snd_pcm_uframes_t>(bytes / frameBytes_);
  while (left > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, left);
    if (n < 0) {
      // After an underrun the device is recovered and the loop retries the same frames.
      n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) {
        return false;
      }
      continue;
    }
    left -= static_cast<snd_pcm_uframes_t>(n);
    data += n * frameBytes_;
  }
  return true;
}

void AlsaOutput::Drop() {
  if (pcm_ != nullptr) {
    snd_pcm_drop(pcm_);
    // The device is prepared after the drop, so the next Write can play without reopening it.
    snd_pcm_prepare(pcm_);
  }
}

void AlsaOutput::Close() {
  if (pcm_ != nullptr) {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }
}

}  // namespace brisk
