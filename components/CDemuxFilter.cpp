/*
 * Splits a container for the graph. When the input connects, OpenFile or ProbeLive finds the best
 * video and audio streams with libavformat, and AddPins makes an output pin for each. A streaming
 * thread, started when the filter leaves Stopped and restarted by seeks, reads packets, turns
 * their times into segment-relative stream time and queues copies on the pins. A file keeps one
 * context across runs and seeks to segStart_; a live source is probed from its header, then each
 * thread reopens the live data with the probed format. The application thread touches demuxer
 * state only while no streaming thread runs.
 */
#include "components/CDemuxFilter.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>

#include "components/AsyncReaderIo.h"
#include "components/CDemuxInputPin.h"
#include "components/CDemuxOutputPin.h"
#include "components/CodecMediaTypes.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// REFERENCE_TIME units as a libavutil rational, so av_rescale_q can convert to and from stream
// time bases.
constexpr AVRational kUnits{1, static_cast<int>(kUnitsPerSecond)};
// Seeks land this far before the target; the decoders drop what comes
// before it, so pictures that need an earlier key frame still show.
constexpr REFERENCE_TIME kSeekMargin = kUnitsPerSecond;
// How much of a live stream's header we ask for.
constexpr int32_t kHeaderBytes = 512 * 1024;
constexpr int32_t kVideoBuffer = 1024 * 1024;
constexpr int32_t kAudioBuffer = 256 * 1024;
// Jumps in a live stream's times beyond these are discontinuities.
constexpr REFERENCE_TIME kLiveJumpBack = kUnitsPerSecond;
constexpr REFERENCE_TIME kLiveJumpAhead = 10 * kUnitsPerSecond;

// libavformat's interrupt callback: opaque is stop_, so a blocking open or read gives up once Stop
// or a seek sets it.
int Interrupted(void* opaque) {
  return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

}  // namespace

CDemuxFilter::CDemuxFilter(DemuxProfile profile)
    : BaseFilter(profile.clsid),
      profile_(std::move(profile)),
      input_(std::make_unique<CDemuxInputPin>(this)),
      timeFormat_(TIME_FORMAT_MEDIA_TIME) {}

CDemuxFilter::~CDemuxFilter() {
  // Thread first, then context: the streaming thread uses context_ and io_ until it is joined.
  StopThread(false);
  CloseContext();
}

void* CDemuxFilter::QueryInterface(const Guid& iid) {
  if (iid == IMediaSeeking::kIid) {
    return static_cast<IMediaSeeking*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

int CDemuxFilter::GetPinCount() {
  std::lock_guard lock(lock_);
  // Pin 0 is always the input; the outputs follow in the order AddPins made them, and any other n
  // gives nullptr.
  return 1 + static_cast<int>(pins_.size());
}

Pin* CDemuxFilter::GetPin(int n) {
  std::lock_guard lock(lock_);
  if (n == 0) {
    return input_.get();
  }
  return n > 0 && n <= static_cast<int>(pins_.size()) ? pins_[static_cast<size_t>(n - 1)].get()
                                                      : nullptr;
}

// ------------------------------------------------------------ connection

HRESULT CDemuxFilter::CheckInputType(const MediaType& mt) const {
  // Only byte streams are taken; an empty subtype list takes a stream of any subtype.
  if (mt.majortype != MEDIATYPE_Stream) {
    return S_FALSE;
  }
  if (profile_.subtypes.empty()) {
    return S_OK;
  }
  return std::find(profile_.subtypes.begin(), profile_.subtypes.end(), mt.subtype) !=
                 profile_.subtypes.end()
             ? S_OK
             : S_FALSE;
}

HRESULT CDemuxFilter::OnInputConnected(IAsyncReader* reader, bool live) {
  // Anything left from an earlier connection is dropped first, so pins and streams of two sources
  // never mix.
  OnInputDisconnected();
  stop_ = false;  // probing reads must not look interrupted
  live_ = live;
  reader_ = reader;
  HRESULT hr = live ? ProbeLive(reader) : OpenFile(reader);
  if (Failed(hr)) {
    // A failed open leaves no pins, streams or context behind.
    OnInputDisconnected();
  }
  return hr;
}

void CDemuxFilter::OnInputDisconnected() {
  StopThread(false);
  CloseContext();
  std::lock_guard lock(lock_);
  for (auto& pin : pins_) {
    // Each connected output is broken from both sides; the pin objects move to retired_ and live
    // on until the filter is destroyed, while pins_ empties so GetPinCount goes back to 1.
    if (Pin* peer = pin->ConnectedTo()) {
      peer->Disconnect();
      pin->Disconnect();
    }
    retired_.push_back(std::move(pin));
  }
  pins_.clear();
  streams_.clear();
  reader_ = nullptr;
  liveFormat_ = nullptr;
  duration_ = 0;
  frameRate_ = AVRational{0, 1};
  segStart_ = 0;
  segStop_ = 0;
  pausedAt_ = 0;
}

HRESULT CDemuxFilter::OpenFile(IAsyncReader* reader) {
  io_ = AsyncReaderIo::ForFile(reader);
  context_ = avformat_alloc_context();
  if (!io_ || context_ == nullptr) {
    return E_OUTOFMEMORY;
  }
  // Custom IO: libavformat reads through AsyncReaderIo and leaves the byte context to io_, which
  // CloseContext releases.
  context_->pb = io_->context();
  context_->flags |= AVFMT_FLAG_CUSTOM_IO;
  context_->interrupt_callback = {&Interrupted, &stop_};
  // On failure libavformat also sets context_ to null, so CloseContext then only releases io_.
  if (avformat_open_input(&context_, nullptr, nullptr, nullptr) < 0) {
    return VFW_E_INVALID_FILE_FORMAT;  // the context is freed by libavformat
  }
  // A failure from here on leaves context_ open; the caller's OnInputDisconnected closes it.
  if (avformat_find_stream_info(context_, nullptr) < 0) {
    return VFW_E_INVALID_FILE_FORMAT;
  }
  HRESULT hr = AddPins(context_);
  if (Failed(hr)) {
    return hr;
  }
  // Both values come in AV_TIME_BASE microseconds: a start_time of 1500000 is 1.5 s. fileStart_ is
  // taken off every packet time later, so the file's first time counts as zero.
  fileStart_ = context_->start_time != AV_NOPTS_VALUE
                   ? av_rescale_q(context_->start_time, AV_TIME_BASE_Q, kUnits)
                   : 0;
  duration_ = context_->duration != AV_NOPTS_VALUE && context_->duration > 0
                  ? av_rescale_q(context_->duration, AV_TIME_BASE_Q, kUnits)
                  : 0;
  readSinceOpen_ = true;  // probing read packets: seek back before playing
  return S_OK;
}

HRESULT CDemuxFilter::ProbeLive(IAsyncReader* reader) {
  // The buffer starts zeroed so the loop below can tell bytes the source left unfilled from its
  // data.
  std::vector<uint8_t> header(kHeaderBytes, 0);
  if (Failed(reader->SyncRead(0, kHeaderBytes, header.data()))) {
    return VFW_E_INVALID_FILE_FORMAT;
  }
  // The source copies at most its header; the zeros after it are ours.
  while (!header.empty() && header.back() == 0) {
    header.pop_back();
  }
  if (header.empty()) {
    return VFW_E_INVALID_FILE_FORMAT;
  }
  // Probing runs on this copy in memory; the live data itself is opened later by OpenLive on the
  // streaming thread.
  io_ = AsyncReaderIo::ForMemory(std::move(header));
  context_ = avformat_alloc_context();
  if (!io_ || context_ == nullptr) {
    return E_OUTOFMEMORY;
  }
  context_->pb = io_->context();
  context_->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&context_, nullptr, nullptr, nullptr) < 0 ||
      avformat_find_stream_info(context_, nullptr) < 0) {
    return VFW_E_INVALID_FILE_FORMAT;
  }
  HRESULT hr = AddPins(context_);
  if (Succeeded(hr)) {
    // Only the format and the pins outlive the probe: the context closes below, and OpenLive opens
    // the live data with this format instead of probing again.
    liveFormat_ = context_->iformat;
    for (Stream& s : streams_) {
      s.index = -1;  // mapped again on the live stream
    }
  }
  CloseContext();
  return hr;
}

HRESULT CDemuxFilter::AddPins(AVFormatContext* context) {
  // At most one pin per kind, video first; a kind with no stream, no codec or no media type is
  // skipped without error.
  const AVMediaType kinds[] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO};
  std::lock_guard lock(lock_);
  for (AVMediaType kind : kinds) {
    const int index = av_find_best_stream(context, kind, -1, -1, nullptr, 0);
    if (index < 0) {
      continue;
    }
    AVStream* st = context->streams[index];
    if (st->codecpar->codec_id == AV_CODEC_ID_NONE) {
      continue;
    }
    const bool video = kind == AVMEDIA_TYPE_VIDEO;
    // avg_frame_rate when known, else r_frame_rate; the video rate also becomes frameRate_, which
    // frame-based seeking needs.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    MediaType mt;
    if (!MediaTypeFromCodec(st->codecpar, rate, &mt)) {
      continue;
    }
    // Video buffers grow with the picture: 1920x1080 needs 1920*1080*2 = 4147200 bytes, above the
    // 1 MiB floor.
    int32_t size = video ? std::max(kVideoBuffer, st->codecpar->width * st->codecpar->height * 2)
                         : kAudioBuffer;
    pins_.push_back(std::make_unique<CDemuxOutputPin>(this, lock_, video ? "Video" : "Audio",
                                                      std::move(mt), size, video ? 8 : 16));
    Stream s;
    s.index = index;
    s.video = video;
    s.timeBase = st->time_base;
    s.pin = pins_.back().get();
    streams_.push_back(s);
    if (video) {
      frameRate_ = rate.num > 0 && rate.den > 0 ? rate : AVRational{0, 1};
    }
  }
  // A source with neither a usable video nor a usable audio stream is refused as a bad format.
  return streams_.empty() ? VFW_E_INVALID_FILE_FORMAT : S_OK;
}

void CDemuxFilter::CloseContext() {
  if (context_ != nullptr) {
    avformat_close_input(&context_);
  }
  io_.reset();
}

// ---------------------------------------------------------------- states

// The streaming thread takes the filter lock for a moment when it asks its
// pins for their peers, so the lock is never held while waiting for it.
HRESULT CDemuxFilter::Pause() {
  // The stream time is read before BaseFilter::Pause changes state, so GetCurrentPosition keeps
  // reporting it while paused.
  const FilterState from = state_;
  if (from == FilterState::kRunning) {
    pausedAt_ = StreamTime();
  }
  HRESULT hr = BaseFilter::Pause();
  // Leaving Stopped starts the thread from the segment start with the paused time reset; Run then
  // needs nothing more, and pausing a running graph leaves the thread going.
  if (Succeeded(hr) && from == FilterState::kStopped && reader_ != nullptr) {
    pausedAt_ = 0;
    StartThread();
  }
  return hr;
}

HRESULT CDemuxFilter::Run(REFERENCE_TIME start) {
  return BaseFilter::Run(start);
}

HRESULT CDemuxFilter::Stop() {
  // Order matters: stop_ and the pin aborts first, then the base Stop decommits so a thread
  // blocked on a buffer wakes, and only then the joins, which would otherwise wait on that thread.
  AbortThreads();
  HRESULT hr = BaseFilter::Stop();  // decommits: a thread waiting for a buffer wakes
  // A read waiting for a live source is asked to give up.
  const bool flushReader = live_ && reader_ != nullptr && thread_.joinable();
  if (flushReader) {
    reader_->BeginFlush();
  }
  JoinThreads();
  if (flushReader) {
    reader_->EndFlush();
  }
  pausedAt_ = 0;
  return hr;
}

void CDemuxFilter::StartThread() {
  // Any earlier thread ends first; stop_ is cleared only after that, or the new thread would stop
  // at once.
  StopThread(false);
  stop_ = false;
  // Unconnected pins get no delivery; StreamMain marks their streams ended.
  for (Stream& s : streams_) {
    if (s.pin->IsConnected()) {
      s.pin->StartDelivery();
    }
  }
  thread_ = std::thread([this] { StreamMain(); });
}

void CDemuxFilter::AbortThreads() {
  stop_ = true;
  for (auto& pin : pins_) {
    pin->AbortDelivery();
  }
}

void CDemuxFilter::JoinThreads() {
  if (thread_.joinable()) {
    thread_.join();
  }
  for (auto& pin : pins_) {
    pin->JoinDelivery();
  }
}

void CDemuxFilter::StopThread(bool flush) {
  AbortThreads();
  // With flush and a running thread, each connected pin delivers BeginFlush before the join and
  // EndFlush after it, so downstream is flushing while the thread ends; otherwise the thread is
  // only joined.
  if (flush && thread_.joinable()) {
    for (auto& pin : pins_) {
      if (pin->IsConnected()) {
        pin->DeliverBeginFlush();
      }
    }
    JoinThreads();
    for (auto& pin : pins_) {
      if (pin->IsConnected()) {
        pin->DeliverEndFlush();
      }
    }
    return;
  }
  JoinThreads();
}

// ------------------------------------------------------------- streaming

bool CDemuxFilter::OpenLive() {
  // Each streaming run opens the live data afresh with the allocator the input pin got from the
  // source.
  io_ = AsyncReaderIo::ForLive(reader_, input_->allocator(), &stop_);
  context_ = avformat_alloc_context();
  if (!io_ || context_ == nullptr) {
    return false;
  }
  context_->pb = io_->context();
  context_->flags |= AVFMT_FLAG_CUSTOM_IO;
  context_->interrupt_callback = {&Interrupted, &stop_};
  if (avformat_open_input(&context_, nullptr, liveFormat_, nullptr) < 0) {
    return false;
  }
  // Indices are cleared so StreamFor maps them to this context's streams, and the next packet sets
  // a new live time base.
  for (Stream& s : streams_) {
    s.index = -1;
  }
  haveLiveBase_ = false;
  return true;
}

void CDemuxFilter::SeekToSegment() {
  const REFERENCE_TIME target = segStart_;
  // A file just opened and starting at time 0 needs no seek; any other case seeks, because probing
  // or an earlier run has moved the read position.
  if (!readSinceOpen_ && target == 0) {
    return;
  }
  readSinceOpen_ = true;
  // Example: a 5 s target with the 1 s margin, in a file whose first time is 2 s, seeks to 6 s of
  // file time; a target under the margin goes to the file start.
  const REFERENCE_TIME from = std::max<REFERENCE_TIME>(0, target - kSeekMargin) + fileStart_;
  const int64_t ts = av_rescale_q(from, kUnits, AV_TIME_BASE_Q);
  // Tried in order: a backward seek to a key frame at or before ts, then any seek landing no later
  // than ts, then a byte seek to 0.
  if (av_seek_frame(context_, -1, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
    return;
  }
  if (avformat_seek_file(context_, -1, INT64_MIN, ts, ts, 0) >= 0) {
    return;
  }
  // No timestamps to seek by: start again from the first byte.
  av_seek_frame(context_, -1, 0, AVSEEK_FLAG_BYTE);
}

// File streams keep the indices AddPins gave them. On a live context an unseen index is mapped to
// the first unmapped stream of its kind, taking that stream's time base; other kinds and extra
// streams of a kind give nullptr and their packets are dropped.
CDemuxFilter::Stream* CDemuxFilter::StreamFor(int index) {
  for (Stream& s : streams_) {
    if (s.index == index) {
      return &s;
    }
  }
  if (!live_ || index < 0 || index >= static_cast<int>(context_->nb_streams)) {
    return nullptr;
  }
  const AVStream* st = context_->streams[index];
  const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  if (!video && st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
    return nullptr;
  }
  for (Stream& s : streams_) {
    if (s.index < 0 && s.video == video) {
      s.index = index;
      s.timeBase = st->time_base;
      return &s;
    }
  }
  return nullptr;
}

// Live times count from the first packet seen; file times count from the file start and the
// segment start, so a segment begins near zero, or below it by the seek margin.
REFERENCE_TIME CDemuxFilter::PacketTime(const Stream& stream, int64_t ts) {
  const REFERENCE_TIME t = av_rescale_q(ts, stream.timeBase, kUnits);
  if (live_) {
    if (!haveLiveBase_) {
      haveLiveBase_ = true;
      liveBase_ = t;
      liveLast_ = 0;
    }
    REFERENCE_TIME relative = t - liveBase_;
    // A live stream that jumps (an encoder restarted, a clock wrapped) goes
    // on from where it was instead of falling into the past or the future.
    if (relative < liveLast_ - kLiveJumpBack || relative > liveLast_ + kLiveJumpAhead) {
      // Example: liveLast_ at 4 s and a packet 100 s further on: the base moves so this packet
      // reads 4 s plus one unit, and later packets carry on from there.
      liveBase_ = t - liveLast_ - 1;
      relative = liveLast_ + 1;
    }
    // liveLast_ only grows, so small steps back inside the 1 s allowance leave the base alone.
    liveLast_ = std::max(liveLast_, relative);
    return relative;
  }
  return t - fileStart_ - segStart_;
}

bool CDemuxFilter::DeliverPacket(Stream& stream, const AVPacket* packet) {
  CDemuxOutputPin* pin = stream.pin;
  // Once the pin reports refused(), only this stream ends; returning true keeps the thread reading
  // for the others.
  if (pin->refused()) {
    stream.ended = true;
    return true;
  }
  if (packet->size > pin->bufferSize()) {
    discontinuity_ = true;  // cannot carry it; the decoder resynchronises
    return true;
  }
  // Samples carry the presentation time where the container gives one; the
  // decoding time travels as the media time, for pictures that come out of
  // reordering without a time of their own.
  bool timed = packet->pts != AV_NOPTS_VALUE;
  bool hasDts = packet->dts != AV_NOPTS_VALUE;
  REFERENCE_TIME start = timed ? PacketTime(stream, packet->pts) : 0;
  const REFERENCE_TIME decodeTime = hasDts ? PacketTime(stream, packet->dts) : 0;
  if (!live_ && duration_ > 0) {
    // Damaged times far past the end would hold a renderer for nothing.
    const REFERENCE_TIME limit = duration_ - segStart_ + kUnitsPerSecond;
    timed = timed && start <= limit;
    hasDts = hasDts && decodeTime <= limit;
  }
  // A packet without a duration lasts one unit.
  const REFERENCE_TIME stop =
      start + (packet->duration > 0 ? av_rescale_q(packet->duration, stream.timeBase, kUnits) : 1);
  const REFERENCE_TIME end = segStop_;
  // With a stop set, the first packet at or past it (by presentation time, else decode time) ends
  // the stream; untimed packets still pass. A segment from 20 s to 30 s ends at relative 10 s.
  if (!live_ && end > 0 && (timed || hasDts) && (timed ? start : decodeTime) >= end - segStart_) {
    stream.ended = true;
    return true;
  }
  // A copy of our own: the demuxer's buffers never cross to the pin's thread.
  AVPacket* copy = av_packet_alloc();
  // If the copy cannot be made, the packet is dropped and reading goes on.
  if (copy == nullptr || av_new_packet(copy, packet->size) < 0) {
    av_packet_free(&copy);
    return true;
  }
  std::memcpy(copy->data, packet->data, static_cast<size_t>(packet->size));
  copy->flags = packet->flags;
  // The discontinuity flag travels on the first packet queued after a segment start or a dropped
  // oversize packet and is cleared by it; the pin's answer decides whether the thread reads on.
  return pin->QueuePacket(copy, timed, start, stop, hasDts, decodeTime,
                          discontinuity_.exchange(false));
}

void CDemuxFilter::EndAllStreams() {
  for (Stream& s : streams_) {
    if (s.pin->IsConnected()) {
      s.pin->QueueEndOfStream();
    }
  }
}

void CDemuxFilter::StreamMain() {
  if (live_) {
    // A failed live open still ends every stream downstream, unless a stop caused it.
    if (!OpenLive()) {
      CloseContext();
      if (!stop_) {
        EndAllStreams();
      }
      return;
    }
  } else {
    SeekToSegment();
  }
  // Each connected stream is told its segment before its first packet; a segStop_ of 0 gives an
  // open end.
  for (Stream& s : streams_) {
    s.ended = !s.pin->IsConnected();
    if (!s.ended) {
      const REFERENCE_TIME end = segStop_;
      s.pin->QueueNewSegment(segStart_, end > 0 ? end : INT64_MAX);
    }
  }
  discontinuity_ = true;
  AVPacket* packet = av_packet_alloc();
  while (!stop_ && packet != nullptr) {
    if (av_read_frame(context_, packet) < 0) {
      break;  // the end, or data we cannot read past
    }
    Stream* stream = StreamFor(packet->stream_index);
    bool go = true;
    if (stream != nullptr && !stream->ended) {
      go = DeliverPacket(*stream, packet);
    }
    av_packet_unref(packet);
    // Reading ends on stop_, on a read error or end of data, when a pin asks to stop, or once
    // every stream has ended.
    if (!go ||
        std::all_of(streams_.begin(), streams_.end(), [](const Stream& s) { return s.ended; })) {
      break;
    }
  }
  av_packet_free(&packet);
  // A read that failed is not the end of the file: the graph hears of it.
  const bool readFailed = !stop_ && io_ && io_->readError();
  if (live_) {
    CloseContext();
  }
  if (readFailed) {
    NotifyEvent(EC_ERRORABORT, MakeResult(0x8007001E), 0);  // read fault
  }
  // End of stream goes out only on a natural end; after Stop or a seek none is sent, so a
  // restarted thread continues cleanly.
  if (!stop_) {
    EndAllStreams();
  }
}

// --------------------------------------------------------------- seeking

int64_t CDemuxFilter::ToFormat(REFERENCE_TIME time) const {
  // frames = time * num / (den * kUnitsPerSecond), rounded to nearest: 2 s at 25 fps is 50 frames.
  // Without a known video rate both directions stay in media time.
  if (timeFormat_ == TIME_FORMAT_FRAME && frameRate_.num > 0) {
    return av_rescale_rnd(time, frameRate_.num, int64_t{frameRate_.den} * kUnitsPerSecond,
                          AV_ROUND_NEAR_INF);
  }
  return time;
}

REFERENCE_TIME CDemuxFilter::FromFormat(int64_t value) const {
  if (timeFormat_ == TIME_FORMAT_FRAME && frameRate_.num > 0) {
    return av_rescale_rnd(value, int64_t{frameRate_.den} * kUnitsPerSecond, frameRate_.num,
                          AV_ROUND_NEAR_INF);
  }
  return value;
}

REFERENCE_TIME CDemuxFilter::DurationTime() const {
  const REFERENCE_TIME stop = segStop_;
  // The stop position when one is set, otherwise the whole duration.
  return stop > 0 ? stop : duration_;
}

HRESULT CDemuxFilter::GetCapabilities(uint32_t* caps) {
  if (caps == nullptr) {
    return E_POINTER;
  }
  *caps = reader_ == nullptr || live_
              ? 0
              : AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                    AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                    AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
  return S_OK;
}

HRESULT CDemuxFilter::IsFormatSupported(const Guid& format) {
  if (format == TIME_FORMAT_MEDIA_TIME) {
    return S_OK;
  }
  return format == TIME_FORMAT_FRAME && frameRate_.num > 0 ? S_OK : S_FALSE;
}

HRESULT CDemuxFilter::GetTimeFormat(Guid* format) {
  if (format == nullptr) {
    return E_POINTER;
  }
  *format = timeFormat_;
  return S_OK;
}

HRESULT CDemuxFilter::SetTimeFormat(const Guid& format) {
  // A null format means media time.
  const Guid wanted = format.IsNull() ? TIME_FORMAT_MEDIA_TIME : format;
  if (IsFormatSupported(wanted) != S_OK) {
    return E_INVALIDARG;
  }
  timeFormat_ = wanted;
  return S_OK;
}

HRESULT CDemuxFilter::GetDuration(int64_t* duration) {
  if (duration == nullptr) {
    return E_POINTER;
  }
  if (reader_ == nullptr || live_) {
    return E_NOTIMPL;
  }
  *duration = ToFormat(duration_);
  return S_OK;
}

HRESULT CDemuxFilter::GetStopPosition(int64_t* stop) {
  if (stop == nullptr) {
    return E_POINTER;
  }
  if (reader_ == nullptr || live_) {
    return E_NOTIMPL;
  }
  *stop = ToFormat(DurationTime());
  return S_OK;
}

HRESULT CDemuxFilter::GetCurrentPosition(int64_t* current) {
  if (current == nullptr) {
    return E_POINTER;
  }
  if (reader_ == nullptr || live_) {
    return E_NOTIMPL;
  }
  REFERENCE_TIME elapsed = 0;
  if (state_ == FilterState::kRunning) {
    elapsed = StreamTime();
  } else if (state_ == FilterState::kPaused) {
    elapsed = pausedAt_;
  }
  // Segment start plus the time spent in it: the running stream time, the time saved at Pause, or
  // nothing when stopped; capped at the stop position or duration.
  REFERENCE_TIME position = segStart_ + std::max<REFERENCE_TIME>(0, elapsed);
  const REFERENCE_TIME limit = DurationTime();
  if (limit > 0) {
    position = std::min(position, limit);
  }
  *current = ToFormat(position);
  return S_OK;
}

HRESULT CDemuxFilter::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                                   uint32_t stopFlags) {
  if (reader_ == nullptr) {
    return VFW_E_NOT_CONNECTED;
  }
  if (live_) {
    return E_NOTIMPL;
  }
  const uint32_t how = currentFlags & AM_SEEKING_PositioningBitsMask;
  const uint32_t stopHow = stopFlags & AM_SEEKING_PositioningBitsMask;
  if ((how != AM_SEEKING_NoPositioning && current == nullptr) ||
      (stopHow != AM_SEEKING_NoPositioning && stop == nullptr)) {
    return E_POINTER;
  }
  // seekLock_ keeps two SetPositions calls from restarting the thread at the same time.
  std::lock_guard seek(seekLock_);
  int64_t now = 0;
  // Relative starts count from the current position and relative stops from the stop position,
  // both in the current time format.
  GetCurrentPosition(&now);
  REFERENCE_TIME start = segStart_;
  if (how == AM_SEEKING_AbsolutePositioning) {
    start = FromFormat(*current);
  } else if (how == AM_SEEKING_RelativePositioning) {
    start = FromFormat(now + *current);
  }
  REFERENCE_TIME end = segStop_;
  if (stopHow == AM_SEEKING_AbsolutePositioning) {
    end = FromFormat(*stop);
  } else if (stopHow == AM_SEEKING_RelativePositioning) {
    end = FromFormat(ToFormat(DurationTime()) + *stop);
  }
  // Start is held in [0, duration]; a stop at or past the duration becomes 0, to the end: a 75 s
  // stop in a 60 s file gives 0.
  start = std::clamp<REFERENCE_TIME>(start, 0, std::max<REFERENCE_TIME>(duration_, 0));
  if (end >= duration_) {
    end = 0;  // to the end
  }
  // A stop alone needs no restart, because DeliverPacket reads segStop_ for each packet.
  segStop_ = std::max<REFERENCE_TIME>(end, 0);
  if (how != AM_SEEKING_NoPositioning) {
    // A new start flushes and stops the thread, then restarts it only while paused or running;
    // when stopped, the next Pause starts from it.
    StopThread(true);
    segStart_ = start;
    pausedAt_ = 0;
    if (state_ != FilterState::kStopped) {
      StartThread();
    }
  }
  return S_OK;
}

HRESULT CDemuxFilter::GetRate(double* rate) {
  if (rate == nullptr) {
    return E_POINTER;
  }
  *rate = 1.0;
  return S_OK;
}

HRESULT CDemuxFilter::SetRate(double rate) {
  // Only normal speed is offered.
  return rate == 1.0 ? S_OK : E_NOTIMPL;
}

}  // namespace brisk
