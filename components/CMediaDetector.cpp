/*
 * Opens a local media file with libavformat and answers questions about its video and audio
 * streams. put_Filename fills streams_ with the file's usable stream indices, and current_ picks
 * one of them for the getters. Picture grabbing opens a fresh codec context on each call and seeks
 * within format_, so every grab moves the shared read position. Each public entry point takes
 * lock_; Picture expects it held. A stop function set through SetInterrupt is polled by
 * libavformat through Interrupted, and a caller can use it to abort a slow open or search, which
 * reports E_ABORT.
 */
#include "components/CMediaDetector.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <unistd.h>

#include <cstring>

#include "components/CodecMediaTypes.h"
#include "components/ErrnoResult.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// How far a picture search reads before it gives up on a damaged file.
constexpr int kMaxPackets = 5000;
constexpr int64_t kSeekMargin = AV_TIME_BASE;  // a second

// Decodes on until a picture at or after target; false at the end of the
// file or after too much data without one.
bool NextPicture(AVFormatContext* format, AVCodecContext* codec, AVFrame* frame, AVPacket* packet,
                 int index, int64_t target) {
  bool draining = false;
  // n counts packets read from the file for all streams, not decoded frames.
  for (int n = 0; n < kMaxPackets;) {
    const int got = avcodec_receive_frame(codec, frame);
    if (got == 0) {
      const int64_t t = frame->best_effort_timestamp;
      // A picture without a timestamp cannot be compared, so it is taken as found.
      if (t == AV_NOPTS_VALUE || t >= target) {
        return true;
      }
      av_frame_unref(frame);
      continue;
    }
    // After draining, any failure, including end of stream, means no picture is left.
    if (got != AVERROR(EAGAIN) || draining) {
      return false;  // the end, or a decoder that gave up
    }
    if (av_read_frame(format, packet) < 0) {
      // At end of file a null packet makes the decoder give up the pictures it holds.
      avcodec_send_packet(codec, nullptr);
      draining = true;
      continue;
    }
    ++n;
    if (packet->stream_index == index) {
      // Packets of other streams are read and dropped.
      avcodec_send_packet(codec, packet);  // bad data is skipped
    }
    av_packet_unref(packet);
  }
  return false;
}

}  // namespace

CMediaDetector::~CMediaDetector() {
  Close();
}

void* CMediaDetector::QueryInterface(const Guid& iid) {
  if (iid == IMediaDet::kIid) {
    return static_cast<IMediaDet*>(this);
  }
  if (iid == IMediaDetInterrupt::kIid) {
    return static_cast<IMediaDetInterrupt*>(this);
  }
  return Unknown::QueryInterface(iid);
}

void CMediaDetector::SetInterrupt(std::function<bool()> stop) {
  std::lock_guard lock(lock_);
  stop_ = std::move(stop);
}

int CMediaDetector::Interrupted(void* self) {
  // libavformat calls this with the opaque pointer set in put_Filename; nonzero aborts the
  // blocking operation.
  return static_cast<const CMediaDetector*>(self)->StopRequested() ? 1 : 0;
}

void CMediaDetector::Close() {
  if (format_ != nullptr) {
    // avformat_close_input also sets format_ to null; clearing streams_ makes the getters return
    // E_UNEXPECTED.
    avformat_close_input(&format_);
  }
  streams_.clear();
  current_ = 0;
}

HRESULT CMediaDetector::put_Filename(const std::string& path) {
  std::lock_guard lock(lock_);
  // The old file is closed even when the new path then fails.
  Close();
  if (path.empty()) {
    return E_INVALIDARG;
  }
  if (::access(path.c_str(), R_OK) != 0) {
    return HResultFromErrno(errno);
  }
  // A playlist posing as a video must not make us fetch anything but
  // local files.
  format_ = avformat_alloc_context();
  if (format_ == nullptr) {
    return E_OUTOFMEMORY;
  }
  // Set before the open, so the stop function also covers opening and probing.
  format_->interrupt_callback.callback = &CMediaDetector::Interrupted;
  format_->interrupt_callback.opaque = this;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&format_, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  // A failed avformat_open_input frees the context and nulls format_, so no Close is needed here.
  if (opened < 0) {
    return StopRequested() ? E_ABORT : VFW_E_INVALID_FILE_FORMAT;
  }
  if (avformat_find_stream_info(format_, nullptr) < 0 || StopRequested()) {
    Close();
    return StopRequested() ? E_ABORT : VFW_E_INVALID_FILE_FORMAT;
  }
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const AVCodecParameters* par = format_->streams[i]->codecpar;
    // Video is kept only with known dimensions, audio always, and other kinds never. Stream
    // numbers seen by callers are positions in streams_: for a file of video, subtitles and audio,
    // streams_ is {0, 2}, and current stream 1 means file stream 2.
    if ((par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0 && par->height > 0) ||
        par->codec_type == AVMEDIA_TYPE_AUDIO) {
      streams_.push_back(static_cast<int>(i));
    }
  }
  if (streams_.empty()) {
    Close();
    return VFW_E_INVALID_FILE_FORMAT;
  }
  return S_OK;
}

HRESULT CMediaDetector::get_OutputStreams(int32_t* count) {
  if (count == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  *count = static_cast<int32_t>(streams_.size());
  return S_OK;
}

HRESULT CMediaDetector::put_CurrentStream(int32_t stream) {
  std::lock_guard lock(lock_);
  if (stream < 0 || stream >= static_cast<int32_t>(streams_.size())) {
    return E_INVALIDARG;
  }
  current_ = stream;
  return S_OK;
}

HRESULT CMediaDetector::get_CurrentStream(int32_t* stream) {
  if (stream == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  *stream = current_;
  return S_OK;
}

HRESULT CMediaDetector::get_StreamType(Guid* major) {
  if (major == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (streams_.empty()) {
    return E_UNEXPECTED;
  }
  // current_ is always a valid position, since Close resets it to 0 and put_CurrentStream checks
  // the range.
  const AVCodecParameters* par = format_->streams[streams_[current_]]->codecpar;
  *major = par->codec_type == AVMEDIA_TYPE_VIDEO ? MEDIATYPE_Video : MEDIATYPE_Audio;
  return S_OK;
}

HRESULT CMediaDetector::get_StreamMediaType(MediaType* type) {
  if (type == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (streams_.empty()) {
    return E_UNEXPECTED;
  }
  const AVStream* st = format_->streams[streams_[current_]];
  if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    // The average rate is used first, then r_frame_rate; with neither, the frame time is 0. Video
    // is reported as uncompressed RGB24 of the stream's size whatever its coding.
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    const REFERENCE_TIME frameTime =
        rate.num > 0 ? av_rescale(kUnitsPerSecond, rate.den, rate.num) : 0;
    *type = MakeUncompressedVideoType(MEDIASUBTYPE_RGB24, st->codecpar->width, st->codecpar->height,
                                      frameTime);
    return S_OK;
  }
  return MediaTypeFromCodec(st->codecpar, AVRational{0, 1}, type) ? S_OK : VFW_E_INVALIDMEDIATYPE;
}

HRESULT CMediaDetector::get_StreamLength(double* seconds) {
  if (seconds == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (streams_.empty()) {
    return E_UNEXPECTED;
  }
  const AVStream* st = format_->streams[streams_[current_]];
  // The stream's duration is in its own time base (900000 at 1/90000 is 10 s); the container's is
  // in AV_TIME_BASE units; otherwise the length is 0.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    *seconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
  } else if (format_->duration != AV_NOPTS_VALUE) {
    *seconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
  } else {
    *seconds = 0;
  }
  return S_OK;
}

HRESULT CMediaDetector::get_FrameRate(double* rate) {
  if (rate == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (streams_.empty()) {
    return E_UNEXPECTED;
  }
  const AVStream* st = format_->streams[streams_[current_]];
  if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  const AVRational r = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  *rate = r.num > 0 ? av_q2d(r) : 0;
  return S_OK;
}

HRESULT CMediaDetector::Picture(double seconds, int32_t width, int32_t height,
                                std::vector<uint8_t>* packed) {
  if (streams_.empty()) {
    return E_UNEXPECTED;
  }
  const int index = streams_[current_];
  const AVStream* st = format_->streams[index];
  if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  // Each side is limited to 1 to 16384 pixels, and negative times are rejected.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || seconds < 0) {
    return E_INVALIDARG;
  }
  const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
  if (decoder == nullptr) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  HRESULT hr = E_FAIL;
  if (codec != nullptr && frame != nullptr && packet != nullptr &&
      avcodec_parameters_to_context(codec, st->codecpar) >= 0 &&
      avcodec_open2(codec, decoder, nullptr) >= 0) {
    // Pictures are wanted from the stream's own start.
    const int64_t first = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // A time of 2.5 s in a stream with time base 1/90000 and start 0 gives a target of 225000.
    const int64_t target = first + av_rescale_q(static_cast<int64_t>(seconds * AV_TIME_BASE),
                                                AV_TIME_BASE_Q, st->time_base);
    // The first picture comes from the start of the file, which also gives
    // the decoder the stream's headers; a later one after a seek from there.
    avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0);
    bool found = NextPicture(format_, codec, frame, packet, index, INT64_MIN);
    const int64_t at = found ? frame->best_effort_timestamp : AV_NOPTS_VALUE;
    // A time of 0, or a first picture already at or past the target, returns the first picture.
    if (found && seconds > 0 && at != AV_NOPTS_VALUE && at < target) {
      av_frame_unref(frame);
      // Near pictures are decoded on to; far ones are sought, a little early
      // since a seek need not land on a key frame.
      const int64_t margin = av_rescale_q(kSeekMargin, AV_TIME_BASE_Q, st->time_base);
      if (target - at > 10 * margin) {
        avcodec_flush_buffers(codec);
        if (av_seek_frame(format_, index, target - margin, AVSEEK_FLAG_BACKWARD) < 0) {
          avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0);
        }
      }
      found = NextPicture(format_, codec, frame, packet, index, target);
    }
    if (found) {
      // The layout takes the caller's size, so the picture is scaled to it.
      PictureLayout to{AV_PIX_FMT_BGR24, width, height, true};
      BitmapInfoHeader header;
      header.biWidth = width;
      header.biHeight = height;
      header.biBitCount = 24;
      header.biSizeImage = static_cast<uint32_t>(to.BufferSize());
      // The buffer is the header followed by the zeroed pixel area that the conversion fills.
      packed->assign(sizeof header + header.biSizeImage, 0);
      std::memcpy(packed->data(), &header, sizeof header);
      hr = converter_.ConvertFrame(frame, packed->data() + sizeof header, to) ? S_OK : E_FAIL;
    } else if (StopRequested()) {
      hr = E_ABORT;
    }
  }
  // Each free function accepts null, so partial allocation needs no special path.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  return hr;
}

HRESULT CMediaDetector::GetBitmapBits(double seconds, int32_t* size, uint8_t* buffer, int32_t width,
                                      int32_t height) {
  if (size == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  if (buffer == nullptr) {
    if (width <= 0 || height <= 0) {
      return E_INVALIDARG;
    }
    *size = static_cast<int32_t>(sizeof(BitmapInfoHeader)) + ((width * 3 + 3) & ~3) * height;
    return S_OK;
  }
  std::vector<uint8_t> packed;
  HRESULT hr = Picture(seconds, width, height, &packed);
  if (Failed(hr)) {
    return hr;
  }
  // Too small a buffer fails after the picture was already decoded, and nothing is copied.
  if (*size < static_cast<int32_t>(packed.size())) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(buffer, packed.data(), packed.size());
  *size = static_cast<int32_t>(packed.size());
  return S_OK;
}

HRESULT CMediaDetector::WriteBitmapBits(double seconds, int32_t width, int32_t height,
                                        const std::string& path) {
  std::lock_guard lock(lock_);
  std::vector<uint8_t> packed;
  HRESULT hr = Picture(seconds, width, height, &packed);
  if (Failed(hr)) {
    return hr;
  }
  // The file holds the same header-plus-pixels block that GetBitmapBits returns.
  return WriteBitmapFile(path, packed) ? S_OK : E_FAIL;
}

}  // namespace brisk
