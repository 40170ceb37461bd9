/*
 * Wraps a libavcodec decoder in a transform filter. Connecting the input turns the media type into
 * CodecInfo and opens the codec. Transform then copies each sample into an AVPacket, SendPacket
 * feeds it, and DrainFrames pulls every ready frame and hands it to DeliverPicture, which converts
 * it through PictureConverter, or to DeliverSound, which makes 16-bit PCM and splits it over
 * output buffers. Packets carry REFERENCE_TIME values directly as the codec's packet time base, so
 * frame timestamps come back in the same units, and next_ extends times to frames that have none.
 * Restart runs on stop, end of flush and end of stream; it flushes the codec and converter and
 * forgets next_.
 */
#include "components/CFfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>

#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Used as pkt_timebase, so sample times go into pts and dts without rescaling.
constexpr AVRational kUnits{1, static_cast<int>(kUnitsPerSecond)};

// True only for PCM whose format block can be read and that has 8 or 16 bits. A generic decoder
// declines exactly these, so PCM of other depths is still decoded.
bool IsPlainPcm(const MediaType& mt) {
  WaveFormatEx wfx;
  return mt.subtype == MEDIASUBTYPE_PCM && mt.GetFormat(wfx) &&
         (wfx.wBitsPerSample == 8 || wfx.wBitsPerSample == 16);
}

}  // namespace

CFfmpegDecoder::CFfmpegDecoder(DecoderProfile profile)
    : CTransformFilter(profile.clsid, profile.inputName, profile.outputName),
      profile_(std::move(profile)) {}

CFfmpegDecoder::~CFfmpegDecoder() {
  CloseCodec();
}

HRESULT CFfmpegDecoder::CheckInputType(const MediaType& mt) {
  // A generic profile declines only data needing no decoding; a specific one needs the profile's
  // major type and one of its subtypes.
  if (profile_.generic) {
    if (IsUncompressedVideo(mt) || IsPlainPcm(mt)) {
      return S_FALSE;  // nothing to decode
    }
  } else if (mt.majortype != profile_.major ||
             std::find(profile_.subtypes.begin(), profile_.subtypes.end(), mt.subtype) ==
                 profile_.subtypes.end()) {
    return S_FALSE;
  }
  CodecInfo info;
  // In both cases the type must map to a codec that libavcodec can decode.
  if (!CodecFromMediaType(mt, &info) || avcodec_find_decoder(info.codec) == nullptr) {
    return S_FALSE;
  }
  return S_OK;
}

// This reads info_, which OnInputConnected fills. Video offers YUY2 at position 0 and RGB32 at 1;
// audio offers one 16-bit PCM type at the input rate.
HRESULT CFfmpegDecoder::GetOutputType(int position, MediaType* out) {
  if (info_.video) {
    if (position > 1) {
      return VFW_S_NO_MORE_ITEMS;
    }
    *out = MakeUncompressedVideoType(position == 0 ? MEDIASUBTYPE_YUY2 : MEDIASUBTYPE_RGB32,
                                     info_.width, info_.height, info_.frameTime);
    return S_OK;
  }
  if (position > 0) {
    return VFW_S_NO_MORE_ITEMS;
  }
  *out = MakePcmType(info_.sampleRate, outChannels_, 16);
  return S_OK;
}

HRESULT CFfmpegDecoder::CheckOutputType(const MediaType& mt) {
  if (info_.video) {
    int w = 0;
    int h = 0;
    if (!IsUncompressedVideo(mt) || !VideoSizeOf(mt, &w, &h) || w != info_.width ||
        h != info_.height) {
      return S_FALSE;
    }
    // RGB24 is accepted here although GetOutputType never offers it.
    return mt.subtype == MEDIASUBTYPE_YUY2 || mt.subtype == MEDIASUBTYPE_RGB32 ||
                   mt.subtype == MEDIASUBTYPE_RGB24
               ? S_OK
               : S_FALSE;
  }
  // Only the channel count, the rate and the 16-bit depth are compared; the other fields of the
  // wanted type are ignored.
  MediaType wanted = MakePcmType(info_.sampleRate, outChannels_, 16);
  WaveFormatEx a;
  WaveFormatEx b;
  return IsPcmAudio(mt) && mt.GetFormat(a) && wanted.GetFormat(b) && a.nChannels == b.nChannels &&
                 a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == 16
             ? S_OK
             : S_FALSE;
}

void CFfmpegDecoder::OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) {
  // Audio gets a quarter second of PCM with a floor of 16384 bytes. At 48000 Hz stereo that is
  // 48000 * 2 * 2 / 4 = 48000 bytes; at 8000 Hz mono it is 4000, so the floor applies.
  if (info_.video) {
    *count = 3;
    *size = LayoutOf(type).BufferSize();
  } else {
    *count = 8;
    // A quarter second.
    *size = static_cast<int32_t>(
        std::max<int64_t>(16384, int64_t{info_.sampleRate} * outChannels_ * 2 / 4));
  }
}

HRESULT CFfmpegDecoder::OnInputConnected(const MediaType& mt) {
  CodecInfo info;
  if (!CodecFromMediaType(mt, &info) || !OpenCodec(info)) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  info_ = std::move(info);
  // Mono stays mono and anything above two channels is mixed to stereo by AudioConverter; a count
  // of 0 becomes 1.
  outChannels_ = std::clamp(info_.channels, 1, 2);
  sound_ = std::make_unique<AudioConverter>(outChannels_);
  return S_OK;
}

void CFfmpegDecoder::OnInputDisconnected() {
  CloseCodec();
  info_ = CodecInfo{};
}

bool CFfmpegDecoder::OpenCodec(const CodecInfo& info) {
  // Closing first lets a reconnect reopen without keeping the old context.
  CloseCodec();
  const AVCodec* decoder = avcodec_find_decoder(info.codec);
  if (decoder == nullptr) {
    return false;
  }
  codec_ = avcodec_alloc_context3(decoder);
  frame_ = av_frame_alloc();
  if (codec_ == nullptr || frame_ == nullptr) {
    CloseCodec();
    return false;
  }
  codec_->pkt_timebase = kUnits;
  codec_->codec_tag = info.tag;
  codec_->thread_count = 1;
  if (info.video) {
    codec_->width = info.width;
    codec_->height = info.height;
  } else {
    codec_->sample_rate = info.sampleRate;
    // The channel layout is the default one for the channel count alone.
    av_channel_layout_default(&codec_->ch_layout, info.channels);
    codec_->block_align = info.blockAlign;
    codec_->bit_rate = info.bitRate;
    codec_->bits_per_coded_sample = info.bitsPerSample;
  }
  if (!info.extradata.empty()) {
    // libavcodec needs AV_INPUT_BUFFER_PADDING_SIZE spare bytes after extradata; av_mallocz zeroes
    // them. avcodec_free_context frees the buffer.
    codec_->extradata =
        static_cast<uint8_t*>(av_mallocz(info.extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (codec_->extradata == nullptr) {
      CloseCodec();
      return false;
    }
    std::memcpy(codec_->extradata, info.extradata.data(), info.extradata.size());
    codec_->extradata_size = static_cast<int>(info.extradata.size());
  }
  if (avcodec_open2(codec_, decoder, nullptr) < 0) {
    CloseCodec();
    return false;
  }
  return true;
}

void CFfmpegDecoder::CloseCodec() {
  // Both calls accept null and set the pointer to null, so CloseCodec also serves for a
  // half-opened codec and can run more than once.
  avcodec_free_context(&codec_);
  av_frame_free(&frame_);
}

void CFfmpegDecoder::Restart() {
  if (codec_ != nullptr) {
    avcodec_flush_buffers(codec_);
  }
  if (sound_) {
    sound_->Reset();
  }
  // Without this, an untimed frame after a flush would take its time from stale next_.
  haveNext_ = false;
}

void CFfmpegDecoder::StopStreaming() {
  Restart();
}

void CFfmpegDecoder::OnEndFlush() {
  Restart();
}

HRESULT CFfmpegDecoder::Transform(const SamplePtr& sample) {
  if (codec_ == nullptr) {
    return VFW_E_WRONG_STATE;
  }
  const int32_t length = sample->GetActualDataLength();
  // Empty samples are ignored and do not reach the decoder.
  if (length <= 0) {
    return S_OK;
  }
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr || av_new_packet(packet, length) < 0) {
    av_packet_free(&packet);
    return E_OUTOFMEMORY;
  }
  std::memcpy(packet->data, sample->data(), static_cast<size_t>(length));
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  // Without a sample time, pts stays at av_packet_alloc's AV_NOPTS_VALUE, and the decoder's
  // best-effort timestamp or next_ fills in.
  if (Succeeded(sample->GetTime(&start, &stop))) {
    packet->pts = start;
  }
  // Our splitters send the decoding time as the media time.
  int64_t decodeTime = 0;
  int64_t decodeEnd = 0;
  // Only an exact S_OK counts as a decoding time.
  if (sample->GetMediaTime(&decodeTime, &decodeEnd) == S_OK) {
    packet->dts = decodeTime;
  }
  if (sample->IsSyncPoint() == S_OK) {
    packet->flags |= AV_PKT_FLAG_KEY;
  }
  HRESULT hr = SendPacket(packet);
  av_packet_free(&packet);
  return hr;
}

// EAGAIN from send means the decoder is full until frames are taken, so it drains and sends again.
// Success and decode errors both end the loop; a delivery failure from DrainFrames is returned at
// once. A null packet puts the decoder in drain mode, after which DrainFrames empties it.
HRESULT CFfmpegDecoder::SendPacket(AVPacket* packet) {
  for (;;) {
    const int sent = avcodec_send_packet(codec_, packet);
    HRESULT hr = DrainFrames();
    if (hr != S_OK) {
      return hr;
    }
    if (sent != AVERROR(EAGAIN)) {
      return S_OK;  // taken, or data it cannot decode: skipped
    }
  }
}

HRESULT CFfmpegDecoder::DrainFrames() {
  for (;;) {
    const int got = avcodec_receive_frame(codec_, frame_);
    // EAGAIN, end of stream and decode errors all end the drain with success.
    if (got < 0) {
      return S_OK;  // needs more input, or fully drained
    }
    HRESULT hr = info_.video ? DeliverPicture(frame_) : DeliverSound(frame_);
    // The frame is unreferenced before hr is checked, so frame_ is empty for the next call either
    // way.
    av_frame_unref(frame_);
    if (hr != S_OK) {
      return hr;
    }
  }
}

HRESULT CFfmpegDecoder::DeliverPicture(const AVFrame* frame) {
  REFERENCE_TIME frameTime = info_.frameTime;
  // Without a frame time in CodecInfo, it comes from the codec's frame rate as kUnitsPerSecond *
  // den / num; 30000/1001 gives kUnitsPerSecond * 1001 / 30000.
  if (frameTime <= 0 && codec_->framerate.num > 0) {
    frameTime = av_rescale(kUnitsPerSecond, codec_->framerate.den, codec_->framerate.num);
  }
  REFERENCE_TIME start = frame->best_effort_timestamp;
  // A frame is timed if the decoder gave it a time or an earlier output set next_; frames before
  // the first time go out untimed.
  const bool timed = start != AV_NOPTS_VALUE || haveNext_;
  if (start == AV_NOPTS_VALUE) {
    start = next_;
  }
  // The range is at least one unit, so next_ advances even when the frame time is unknown.
  const REFERENCE_TIME stop = start + std::max<REFERENCE_TIME>(frameTime, 1);
  next_ = stop;
  haveNext_ = true;
  // next_ has already advanced, so pictures dropped before the segment still move the clock.
  if (timed && start < 0) {
    return S_OK;  // before the segment: decoded only to reach the target
  }
  SamplePtr out;
  HRESULT hr = GetOutputBuffer(&out);
  if (Failed(hr)) {
    return hr;
  }
  const PictureLayout layout = LayoutOf(output()->mediaType());
  // The frame is converted, and if needed scaled, into the negotiated output layout.
  if (!pictures_.ConvertFrame(frame, out->data(), layout)) {
    return S_OK;  // a picture we cannot convert is dropped
  }
  out->SetActualDataLength(layout.BufferSize());
  if (timed) {
    out->SetTime(&start, &stop);
  }
  out->SetSyncPoint(true);
  hr = DeliverOutput(out);
  if (hr == S_OK) {
    ++delivered_;
  }
  return hr;
}

HRESULT CFfmpegDecoder::DeliverSound(const AVFrame* frame) {
  pcm_.clear();
  // A frame that gives no PCM is skipped without advancing next_.
  if (!sound_ || !sound_->Convert(frame, &pcm_) || pcm_.empty()) {
    return S_OK;
  }
  // Two bytes per sample and channel: 44100 Hz stereo gives 176400 bytes a second.
  const int64_t bytesPerSecond = int64_t{info_.sampleRate} * outChannels_ * 2;
  if (bytesPerSecond <= 0) {
    return S_OK;
  }
  REFERENCE_TIME start = frame->best_effort_timestamp;
  const bool timed = start != AV_NOPTS_VALUE || haveNext_;
  if (start == AV_NOPTS_VALUE) {
    start = next_;
  }
  // timeOf(bytesPerSecond) is one kUnitsPerSecond, so byte offsets map linearly to time.
  auto timeOf = [&](size_t bytes) {
    return static_cast<REFERENCE_TIME>(bytes) * kUnitsPerSecond / bytesPerSecond;
  };
  next_ = start + timeOf(pcm_.size());
  haveNext_ = true;
  // Only blocks that end at or before zero are dropped; a block that straddles zero is delivered
  // whole.
  if (timed && next_ <= 0) {
    return S_OK;  // wholly before the segment
  }
  size_t at = 0;
  while (at < pcm_.size()) {
    SamplePtr out;
    HRESULT hr = GetOutputBuffer(&out);
    if (Failed(hr)) {
      return hr;
    }
    // n is rounded down to whole sample frames. With a stereo block of 4, a 16385-byte buffer
    // takes 16384.
    const size_t block = static_cast<size_t>(outChannels_) * 2;
    size_t n = std::min(pcm_.size() - at, static_cast<size_t>(out->GetSize()) / block * block);
    // A buffer smaller than one block would make no progress and loop forever, so it fails
    // instead.
    if (n == 0) {
      return E_FAIL;
    }
    std::memcpy(out->data(), pcm_.data() + at, n);
    out->SetActualDataLength(static_cast<int32_t>(n));
    if (timed) {
      // Times come from byte offsets within the frame, so consecutive chunks meet exactly.
      REFERENCE_TIME s = start + timeOf(at);
      REFERENCE_TIME e = start + timeOf(at + n);
      out->SetTime(&s, &e);
    }
    out->SetSyncPoint(true);
    hr = DeliverOutput(out);
    if (hr != S_OK) {
      return hr;
    }
    ++delivered_;
    at += n;
  }
  return S_OK;
}

HRESULT CFfmpegDecoder::EndOfStream() {
  if (codec_ != nullptr) {
    // Draining delivers the frames the decoder still holds. Restart then flushes it so it takes
    // packets again; the drain result is ignored and end of stream goes on regardless.
    SendPacket(nullptr);  // what the decoder still holds
    Restart();
  }
  return CTransformFilter::EndOfStream();
}

}  // namespace brisk
