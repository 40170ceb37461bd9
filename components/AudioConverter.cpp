/*
 * Converts decoded audio frames to interleaved S16 samples with channels_ channels, keeping the
 * input rate. It builds a libswresample context lazily and rebuilds it whenever the frame's
 * format, rate or channel count differs from the cached values. Reset frees the context, so the
 * next frame rebuilds it.
 */
#include "components/AudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace brisk {

AudioConverter::~AudioConverter() {
  swr_free(&context_);
}

void AudioConverter::Reset() {
  swr_free(&context_);
  inFormat_ = -1;
}

bool AudioConverter::Convert(const AVFrame* frame, std::vector<uint8_t>* out) {
  if (frame == nullptr || frame->nb_samples <= 0 || frame->sample_rate <= 0 ||
      frame->ch_layout.nb_channels <= 0) {
    return false;
  }
  if (context_ == nullptr || frame->format != inFormat_ || frame->sample_rate != inRate_ ||
      frame->ch_layout.nb_channels != inChannels_) {
    swr_free(&context_);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels_);
    AVChannelLayout inLayout;
    // A layout with unspecified order gets the default layout for its channel count, so the
    // resampler has a channel mapping to work from.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels);
    } else {
      av_channel_layout_copy(&inLayout, &frame->ch_layout);
    }
    // The rate is the same on both sides, so only the sample format and the channel layout change.
    const int hr = swr_alloc_set_opts2(&context_, &outLayout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                       &inLayout, static_cast<AVSampleFormat>(frame->format),
                                       frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (hr < 0 || swr_init(context_) < 0) {
      swr_free(&context_);
      return false;
    }
    inFormat_ = frame->format;
    inRate_ = frame->sample_rate;
    inChannels_ = frame->ch_layout.nb_channels;
  }
  // This is an upper bound on the output, counting samples held inside the resampler. The vector
  // is grown to fit this bound and then shrunk.
  const int room = swr_get_out_samples(context_, frame->nb_samples);
  // When there is no room for output, nothing is appended and the call still succeeds.
  if (room <= 0) {
    return true;
  }
  const size_t at = out->size();
  // For example, room 1152 with 2 channels reserves 1152 × 2 × 2 = 4608 bytes.
  out->resize(at + static_cast<size_t>(room) * static_cast<size_t>(channels_) * 2);
  uint8_t* target = out->data() + at;
  const int got = swr_convert(context_, &target, room,
                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got < 0) {
    out->resize(at);
    return false;
  }
  // Shrinks the vector to the samples actually produced.
  out->resize(at + static_cast<size_t>(got) * static_cast<size_t>(channels_) * 2);
  return true;
}

}  // namespace brisk
