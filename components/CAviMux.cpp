/*
 * Muxes the connected inputs into an AVI with libavformat over a custom AVIOContext. Pause from
 * stopped calls Start, which builds one stream per input whose media type maps to a codec and
 * writes the header. Receive turns samples into timestamped packets. The last EndOfStream, or
 * Stop, calls Finish to write the trailer. Output goes as positioned writes to the downstream
 * IFileStream when the peer has one, or else as delivered samples whose media times carry their
 * byte range. muxLock_ guards the muxer state and lock_ guards the input list.
 */
#include "components/CAviMux.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "components/CAviMuxPins.h"
#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr int kIoBufferSize = 64 * 1024;
// Frame time for video inputs that give none: 25 frames per second.
constexpr REFERENCE_TIME kDefaultFrameTime = kUnitsPerSecond / 25;

}  // namespace

CAviMux::CAviMux() : BaseFilter(CLSID_AviMux), output_(std::make_unique<CAviMuxOutput>(this)) {
  // The constructor creates the first input; more appear only when every existing input is
  // connected.
  AddFreeInput();
}

CAviMux::~CAviMux() {
  Discard();
}

int CAviMux::GetPinCount() {
  std::lock_guard lock(lock_);
  return 1 + static_cast<int>(inputs_.size());
}

Pin* CAviMux::GetPin(int n) {
  std::lock_guard lock(lock_);
  if (n == 0) {
    return output_.get();
  }
  // Pin 0 is the output, and inputs follow from 1.
  return n > 0 && n <= static_cast<int>(inputs_.size()) ? inputs_[static_cast<size_t>(n - 1)].get()
                                                        : nullptr;
}

void CAviMux::AddFreeInput() {
  std::lock_guard lock(lock_);
  // Returns early if any input is free, so this call never adds a second unconnected input.
  for (const auto& input : inputs_) {
    if (!input->IsConnected()) {
      return;
    }
  }
  char name[16];
  // The modulo keeps the number to two digits, so the 100th input is named "Input 00".
  std::snprintf(name, sizeof name, "Input %02d", static_cast<int>(inputs_.size() + 1) % 100);
  inputs_.push_back(std::make_unique<CAviMuxInput>(this, name));
}

// ------------------------------------------------------------------ states

HRESULT CAviMux::Pause() {
  // Only a stopped filter starts the muxer; if the start fails, the partial setup is discarded.
  if (state_ == FilterState::kStopped) {
    HRESULT hr = Start();
    if (Failed(hr)) {
      Discard();
      return hr;
    }
  }
  return BaseFilter::Pause();
}

HRESULT CAviMux::Stop() {
  HRESULT hr = BaseFilter::Stop();
  // The writer downstream stopped first; positioned writes still reach it.
  IFileStream* stream = stream_;
  // Commit is called only when Finish closed an open muxer and the peer offered a file stream.
  if (Finish() && stream != nullptr) {
    stream->Commit();
  }
  return hr;
}

HRESULT CAviMux::Start() {
  Discard();
  std::lock_guard lock(muxLock_);
  Pin* peer = output_->ConnectedTo();
  if (peer == nullptr) {
    return VFW_E_NOT_CONNECTED;
  }
  // The peer may offer no IFileStream; WriteOut then delivers samples instead.
  stream_ = Query<IFileStream>(peer);
  if (avformat_alloc_output_context2(&muxer_, nullptr, "avi", nullptr) < 0) {
    return E_OUTOFMEMORY;
  }
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  // Write flag 1 with no read callback: libavformat only writes and seeks through this object.
  io_ = buffer != nullptr ? avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr,
                                               &CAviMux::Write, &CAviMux::Seek)
                          : nullptr;
  if (io_ == nullptr) {
    av_free(buffer);
    return E_OUTOFMEMORY;
  }
  io_->seekable = AVIO_SEEKABLE_NORMAL;
  muxer_->pb = io_;
  // The custom I/O flag keeps libavformat from closing pb, which Finish and Discard free
  // themselves.
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  position_ = 0;
  size_ = 0;
  failed_ = false;
  std::vector<CAviMuxInput*> connected;
  {
    std::lock_guard pins(lock_);
    for (const auto& input : inputs_) {
      if (input->IsConnected()) {
        connected.push_back(input.get());
      }
    }
  }
  for (CAviMuxInput* input : connected) {
    const MediaType& mt = input->mediaType();
    CodecInfo info;
    // An input whose type does not map to a codec is skipped without failing the start.
    if (!CodecFromMediaType(mt, &info)) {
      continue;
    }
    AVStream* st = avformat_new_stream(muxer_, nullptr);
    if (st == nullptr) {
      return E_OUTOFMEMORY;
    }
    AVCodecParameters* par = st->codecpar;
    par->codec_id = info.codec;
    par->codec_tag = info.tag;
    Track track;
    track.input = input;
    track.stream = st->index;
    track.video = info.video;
    if (info.video) {
      par->codec_type = AVMEDIA_TYPE_VIDEO;
      par->width = info.width;
      par->height = info.height;
      track.frameTime = info.frameTime > 0 ? info.frameTime : kDefaultFrameTime;
      // The time base is the frame time in seconds, reduced: 400,000 / 10,000,000 gives 1/25, so
      // video pts count frames.
      av_reduce(&track.timeBase.num, &track.timeBase.den, track.frameTime, kUnitsPerSecond,
                INT32_MAX);
    } else {
      par->codec_type = AVMEDIA_TYPE_AUDIO;
      par->sample_rate = info.sampleRate;
      av_channel_layout_default(&par->ch_layout, info.channels);
      par->block_align = info.blockAlign;
      par->bit_rate = info.bitRate;
      par->bits_per_coded_sample = info.bitsPerSample;
      // Audio pts count samples, using a time base of 1/sampleRate.
      track.timeBase = AVRational{1, info.sampleRate};
      // blockAlign is at least 1, so the PCM division in Receive never divides by zero.
      track.blockAlign = std::max(info.blockAlign, 1);
      track.pcm = mt.subtype == MEDIASUBTYPE_PCM;
    }
    if (!info.extradata.empty()) {
      par->extradata =
          static_cast<uint8_t*>(av_mallocz(info.extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (par->extradata == nullptr) {
        return E_OUTOFMEMORY;
      }
      std::memcpy(par->extradata, info.extradata.data(), info.extradata.size());
      par->extradata_size = static_cast<int>(info.extradata.size());
    }
    st->time_base = track.timeBase;
    tracks_.push_back(track);
  }
  if (tracks_.empty()) {
    return VFW_E_NOT_CONNECTED;
  }
  if (avformat_write_header(muxer_, nullptr) < 0) {
    // failed_ means a header write failed at the target; otherwise the muxer rejected the stream
    // setup.
    return failed_ ? E_FAIL : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // Out at once, so a target that cannot be written fails the start.
  avio_flush(io_);
  return failed_ ? E_FAIL : S_OK;
}

CAviMux::Track* CAviMux::TrackOf(CAviMuxInput* input) {
  for (Track& t : tracks_) {
    if (t.input == input) {
      return &t;
    }
  }
  return nullptr;
}

HRESULT CAviMux::Receive(CAviMuxInput* input, const MediaSample& sample) {
  std::lock_guard lock(muxLock_);
  Track* track = TrackOf(input);
  // A track that has ended refuses further samples.
  if (muxer_ == nullptr || track == nullptr || track->ended) {
    return VFW_E_WRONG_STATE;
  }
  if (failed_) {
    return E_FAIL;
  }
  const int32_t length = sample.GetActualDataLength();
  // Empty samples are dropped and still count as success.
  if (length <= 0) {
    return S_OK;
  }
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr || av_new_packet(packet, length) < 0) {
    av_packet_free(&packet);
    return E_OUTOFMEMORY;
  }
  std::memcpy(packet->data, sample.data(), static_cast<size_t>(length));
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  const bool timed = Succeeded(sample.GetTime(&start, &stop));
  int64_t pts = track->next;
  if (track->video) {
    if (timed) {
      // The start time is rounded to the nearest frame, and pts never goes back. With frameTime
      // 400,000 and start 1,000,000, (1,000,000 + 200,000) / 400,000 = 3; if next was already 5,
      // pts stays 5.
      pts = std::max(pts, (start + track->frameTime / 2) / track->frameTime);
    }
    track->next = pts + 1;
    packet->duration = 1;
    if (sample.IsSyncPoint() == S_OK) {
      packet->flags |= AV_PKT_FLAG_KEY;
    }
  } else {
    if (!track->pcm && timed) {
      // Compressed sound takes its pts from the sample start, rescaled to units of 1/sampleRate.
      pts = std::max(pts, av_rescale_q(start, AVRational{1, static_cast<int>(kUnitsPerSecond)},
                                       track->timeBase));
    }
    // PCM counts its samples; compressed sound moves on by what it covers.
    const int64_t covers = track->pcm ? length / track->blockAlign : 1;
    // With PCM at blockAlign 4, a 4096-byte sample advances next by 1024.
    track->next = pts + covers;
    packet->flags |= AV_PKT_FLAG_KEY;
  }
  packet->pts = packet->dts = pts;
  packet->stream_index = track->stream;
  // The track's time base is rescaled to the stream's, which the muxer may have changed while
  // writing the header.
  av_packet_rescale_ts(packet, track->timeBase, muxer_->streams[track->stream]->time_base);
  const int written = av_interleaved_write_frame(muxer_, packet);
  av_packet_free(&packet);
  if (written < 0) {
    failed_ = true;
    return E_FAIL;
  }
  return S_OK;
}

void CAviMux::EndOfStream(CAviMuxInput* input) {
  bool all = false;
  {
    std::lock_guard lock(muxLock_);
    if (Track* track = TrackOf(input)) {
      track->ended = true;
    }
    // Once every track has ended, the file is finished and end of stream goes downstream.
    all = !tracks_.empty() &&
          std::all_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.ended; });
  }
  if (all && Finish()) {
    output_->DeliverEndOfStream();
  }
}

bool CAviMux::Finish() {
  std::lock_guard lock(muxLock_);
  if (muxer_ == nullptr) {
    return false;
  }
  // After a failure the trailer is not written, but the contexts are still freed.
  if (!failed_) {
    av_write_trailer(muxer_);
    avio_flush(io_);
  }
  av_freep(&io_->buffer);
  avio_context_free(&io_);
  avformat_free_context(muxer_);
  muxer_ = nullptr;
  tracks_.clear();
  return true;
}

void CAviMux::Discard() {
  std::lock_guard lock(muxLock_);
  if (io_ != nullptr) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (muxer_ != nullptr) {
    avformat_free_context(muxer_);
    muxer_ = nullptr;
  }
  tracks_.clear();
  stream_ = nullptr;
}

// ---------------------------------------------------------------- output

int CAviMux::Write(void* opaque, uint8_t* buffer, int size) {
  return static_cast<CAviMux*>(opaque)->WriteOut(buffer, size);
}

int CAviMux::WriteOut(const uint8_t* data, int size) {
  // Called with muxLock_ held, from inside libavformat.
  if (failed_) {
    return AVERROR(EIO);
  }
  if (stream_ != nullptr) {
    if (Failed(stream_->WriteAt(position_, data, size))) {
      failed_ = true;  // the writer has reported the error
      return AVERROR(EIO);
    }
  } else {
    // Without a file stream, the data is split over delivery buffers. Each buffer carries its byte
    // range in the file as media times.
    for (int at = 0; at < size;) {
      SamplePtr sample;
      if (Failed(output_->GetDeliveryBuffer(&sample, nullptr, nullptr))) {
        failed_ = true;
        return AVERROR(EIO);
      }
      const int n = std::min(size - at, sample->GetSize());
      std::memcpy(sample->data(), data + at, static_cast<size_t>(n));
      sample->SetActualDataLength(n);
      int64_t from = position_ + at;
      int64_t to = from + n;
      sample->SetMediaTime(&from, &to);
      if (output_->Deliver(sample) != S_OK) {
        failed_ = true;
        return AVERROR(EIO);
      }
      at += n;
    }
  }
  position_ += size;
  // size_ is the furthest byte written; Seek uses it for AVSEEK_SIZE and SEEK_END.
  size_ = std::max(size_, position_);
  return size;
}

int64_t CAviMux::Seek(void* opaque, int64_t offset, int whence) {
  auto* mux = static_cast<CAviMux*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) {
    return mux->size_;
  }
  int64_t target = offset;
  if (whence == SEEK_CUR) {
    target += mux->position_;
  } else if (whence == SEEK_END) {
    target += mux->size_;
  } else if (whence != SEEK_SET) {
    return AVERROR(EINVAL);
  }
  if (target < 0) {
    return AVERROR(EINVAL);
  }
  // Seeks past the end are allowed, and a later write there extends size_.
  mux->position_ = target;
  return target;
}

}  // namespace brisk
