/*
 * Compresses uncompressed video samples with the libavcodec encoder chosen at construction.
 * StartStreaming builds a codec context and a 4:2:0 frame from the input type's size and frame
 * time. Transform converts each whole picture into that frame, numbers it by frame slot and sends
 * it to the encoder. Drain then copies each packet the encoder returns into its own output sample,
 * timed from that number. EndOfStream flushes the encoder before passing the end on, and Close
 * frees both codec objects on start, stop and destruction.
 */
#include "components/CMpeg4Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstring>

#include "components/CodecMediaTypes.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Used when the input type carries no usable frame time, giving 25 pictures a second.
constexpr REFERENCE_TIME kDefaultFrameTime = kUnitsPerSecond / 25;

}  // namespace

CMpeg4Encoder::CMpeg4Encoder(const Guid& clsid, AVCodecID codec, uint32_t fourcc)
    : CTransformFilter(clsid, "Input", "Output"), codecId_(codec), fourcc_(fourcc) {}

CMpeg4Encoder::~CMpeg4Encoder() {
  Close();
}

HRESULT CMpeg4Encoder::CheckInputType(const MediaType& mt) {
  int w = 0;
  int h = 0;
  // The encoders work on whole macroblock rows of 4:2:0: even sizes only.
  return IsUncompressedVideo(mt) && VideoSizeOf(mt, &w, &h) && w % 2 == 0 && h % 2 == 0 ? S_OK
                                                                                        : S_FALSE;
}

// Falls back to the 25-per-second default when the input type's frame time is zero or negative.
REFERENCE_TIME CMpeg4Encoder::FrameTime() const {
  const REFERENCE_TIME t = FrameTimeOf(input()->mediaType());
  return t > 0 ? t : kDefaultFrameTime;
}

HRESULT CMpeg4Encoder::GetOutputType(int position, MediaType* out) {
  if (position > 0) {
    return VFW_S_NO_MORE_ITEMS;
  }
  int w = 0;
  int h = 0;
  if (!VideoSizeOf(input()->mediaType(), &w, &h)) {
    return VFW_S_NO_MORE_ITEMS;
  }
  MediaType mt = MakeVideoType(Guid::FromFourCC(fourcc_), w, h, 24, fourcc_, FrameTime());
  // Compressed pictures vary in size and depend on earlier ones, so samples are marked
  // variable-sized and temporally compressed, with no fixed sample size.
  mt.bFixedSizeSamples = false;
  mt.bTemporalCompression = true;
  mt.lSampleSize = 0;
  *out = mt;
  return S_OK;
}

// With a 640x480 input each of the 4 buffers is 640*480*3+65536 = 987136 bytes.
void CMpeg4Encoder::OutputBuffers(const MediaType& /*type*/, int32_t* count, int32_t* size) {
  int w = 0;
  int h = 0;
  VideoSizeOf(input()->mediaType(), &w, &h);
  *count = 4;
  *size = w * h * 3 + 65536;  // more than a picture can take
}

HRESULT CMpeg4Encoder::StartStreaming() {
  // Closing first frees a context and frame left over from a start that had no matching stop.
  Close();
  const AVCodec* encoder = avcodec_find_encoder(codecId_);
  int w = 0;
  int h = 0;
  if (encoder == nullptr || !VideoSizeOf(input()->mediaType(), &w, &h)) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  codec_ = avcodec_alloc_context3(encoder);
  frame_ = av_frame_alloc();
  if (codec_ == nullptr || frame_ == nullptr) {
    Close();
    return E_OUTOFMEMORY;
  }
  // The time base is frame time over one second, reduced, so one pts step is one picture; for the
  // default frame time it is 1/25 when kUnitsPerSecond is a multiple of 25.
  AVRational timeBase{1, 1};
  av_reduce(&timeBase.num, &timeBase.den, FrameTime(), kUnitsPerSecond, INT32_MAX);
  codec_->width = w;
  codec_->height = h;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->time_base = timeBase;
  codec_->framerate = av_inv_q(timeBase);
  codec_->codec_tag = fourcc_;
  codec_->gop_size = 12;
  codec_->max_b_frames = 0;
  // About a fifth of a bit per pixel: a fair picture at recording sizes.
  const double fps = av_q2d(codec_->framerate);
  // For example, 640x480 at 25 fps gives 307200*25/5 = 1536000 bits a second, while very small
  // pictures are raised to the 400000 floor.
  codec_->bit_rate = std::max<int64_t>(400000, static_cast<int64_t>(w * h * fps / 5));
  codec_->thread_count = 1;
  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = w;
  frame_->height = h;
  if (avcodec_open2(codec_, encoder, nullptr) < 0 || av_frame_get_buffer(frame_, 0) < 0) {
    Close();
    return E_FAIL;
  }
  // With lastPts_ at -1, the first untimed picture gets pts 0.
  lastPts_ = -1;
  return S_OK;
}

void CMpeg4Encoder::StopStreaming() {
  Close();
}

void CMpeg4Encoder::Close() {
  avcodec_free_context(&codec_);
  av_frame_free(&frame_);
}

HRESULT CMpeg4Encoder::Transform(const SamplePtr& sample) {
  if (codec_ == nullptr) {
    return VFW_E_WRONG_STATE;
  }
  const PictureLayout from = LayoutOf(input()->mediaType());
  // A short sample, a frame the encoder still holds that can't be made writable, or a failed
  // conversion drops the picture without an error, so the stream goes on.
  if (sample->GetActualDataLength() < from.BufferSize() || av_frame_make_writable(frame_) < 0 ||
      !converter_.ConvertToFrame(sample->data(), from, frame_)) {
    return S_OK;  // not a whole picture: dropped
  }
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  int64_t pts = lastPts_ + 1;
  if (Succeeded(sample->GetTime(&start, &stop))) {
    // Rounds the start time to the nearest frame slot: with a frame time of 400000 and a start of
    // 1100000, (1100000+200000)/400000 = 3.
    pts = (start + FrameTime() / 2) / FrameTime();
  }
  // A picture that would not move time on takes the next slot.
  pts = std::max(pts, lastPts_ + 1);
  lastPts_ = pts;
  frame_->pts = pts;
  // A picture the encoder refuses is dropped the same way.
  if (avcodec_send_frame(codec_, frame_) < 0) {
    return S_OK;
  }
  return Drain();
}

// Pulls every packet the encoder has ready and delivers each one. It stops at the first failed
// buffer request or delivery and returns that result.
HRESULT CMpeg4Encoder::Drain() {
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) {
    return E_OUTOFMEMORY;
  }
  HRESULT hr = S_OK;
  while (hr == S_OK && avcodec_receive_packet(codec_, packet) == 0) {
    SamplePtr out;
    hr = GetOutputBuffer(&out);
    if (Succeeded(hr)) {
      if (packet->size > out->GetSize()) {
        hr = S_OK;  // cannot happen with our buffer size; skip rather than overrun
      } else {
        std::memcpy(out->data(), packet->data, static_cast<size_t>(packet->size));
        out->SetActualDataLength(packet->size);
        // The pts counts frame slots, so multiplying by the frame time turns it back into stream
        // time, each packet lasting one frame.
        REFERENCE_TIME start = packet->pts * FrameTime();
        REFERENCE_TIME stop = start + FrameTime();
        out->SetTime(&start, &stop);
        out->SetSyncPoint((packet->flags & AV_PKT_FLAG_KEY) != 0);
        hr = DeliverOutput(out);
      }
    }
    // Unreferencing lets the same packet be reused for the next receive.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return hr;
}

HRESULT CMpeg4Encoder::EndOfStream() {
  // A null frame puts the encoder into draining, so Drain hands out the pictures it still held
  // before the end goes downstream. Drain's result is not checked.
  if (codec_ != nullptr && avcodec_send_frame(codec_, nullptr) == 0) {
    Drain();
  }
  return CTransformFilter::EndOfStream();
}

}  // namespace brisk
