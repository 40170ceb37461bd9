/*
 * Runs the pin's streaming loop in FillBuffer. Each pass first hands out the bytes the encoder's
 * sink collected in pending_. Once those are gone, phase_ and the device's stop counter decide
 * whether to wait for the next Run, close the stream or encode one more picture. A stream is
 * opened on its first picture, from the encoder settings of that moment. CloseStream records where
 * the next stream's timeline starts, and the bytes Finish produces go out before the pin waits or
 * ends.
 */
#include "drivers/virtual/MpegOutPin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/VirtualCaptureFilter.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr int64_t kPollMs = 10;

StreamConfig CurrentConfig(BriskDevice& device) {
  return StreamConfig::From(device.Encoder(), device.config().oldBitrateInterface);
}

}  // namespace

MpegOutPin::MpegOutPin(VirtualCaptureFilter* filter)
    : CapturePin(filter, VirtualCaptureFilter::kMpegOut, PIN_CATEGORY_CAPTURE) {}

MpegOutPin::~MpegOutPin() = default;

HRESULT MpegOutPin::GetMediaType(int position, MediaType* out) {
  if (position != 0) {
    return Pin::GetMediaType(position, out);
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = MakeStreamType(CurrentConfig(owner().device()).Subtype());
  return S_OK;
}

HRESULT MpegOutPin::CheckMediaType(const MediaType& mt) {
  return mt.majortype == MEDIATYPE_Stream && (mt.subtype == MEDIASUBTYPE_MPEG2_PROGRAM ||
                                              mt.subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ||
                                              mt.subtype == MEDIASUBTYPE_MPEG1System)
             ? S_OK
             : S_FALSE;
}

HRESULT MpegOutPin::DecideBufferSize(Allocator* allocator, AllocatorProperties* props) {
  AllocatorProperties want = *props;
  want.cBuffers = std::max(want.cBuffers, kBuffers);
  want.cbBuffer = std::max(want.cbBuffer, kBufferSize);
  want.cbAlign = std::max(want.cbAlign, 1);
  AllocatorProperties got;
  HRESULT hr = allocator->SetProperties(want, &got);
  if (Failed(hr)) {
    return hr;
  }
  // Any granted buffer size of at least one byte is accepted, because FillBuffer spreads the
  // pending bytes over as many samples as it needs.
  return got.cbBuffer >= 1 && got.cBuffers >= 1 ? S_OK : E_FAIL;
}

HRESULT MpegOutPin::Run(REFERENCE_TIME start) {
  // The count is atomic because the streaming thread reads it in WaitForNextRun to see whether a
  // Run came after the last encoder stop.
  ++runs_;
  return CapturePin::Run(start);
}

void MpegOutPin::OnThreadStart() {
  encoder_.reset();
  pending_.clear();
  pendingAt_ = 0;
  phase_ = Phase::kStreaming;
  nextTime_ = 0;
  lastTime_ = 0;
  // The counter is taken as it stands, so stop requests made before the thread started do not
  // close the first stream.
  stopsSeen_ = owner().device().stopRequests();
}

void MpegOutPin::OnThreadEnd() {
  // Stopped without an encoder stop: what was not delivered is lost, as when
  // a capture is cut off.
  encoder_.reset();
  pending_.clear();
  pendingAt_ = 0;
}

REFERENCE_TIME MpegOutPin::NextPictureTime() const {
  if (!encoder_) {
    return nextTime_;
  }
  // With no open stream this is the time saved by the last CloseStream. Otherwise it is the
  // stream's start plus its encoded picture count, converted at the stream's frame rate.
  return streamStart_ + encoder_->config().FrameTime(encoder_->picturesEncoded());
}

HRESULT MpegOutPin::StartStream() {
  const StreamConfig config = CurrentConfig(owner().device());
  std::string error;
  // A new encoder is made for each stream. Its sink only appends to pending_, which FillBuffer
  // then hands out sample by sample.
  encoder_ = CreateMpegEncoder(&error);
  if (!encoder_ || !encoder_->Open(
                       config,
                       [this](const uint8_t* data, size_t size) {
                         pending_.insert(pending_.end(), data, data + size);
                       },
                       &error)) {
    std::fprintf(stderr, "Halvard Brisk: the encoder cannot start: %s\n", error.c_str());
    encoder_.reset();
    return E_FAIL;
  }
  if (!renderer_ || renderer_->width() != config.width || renderer_->height() != config.height) {
    renderer_ = std::make_unique<TestCardRenderer>(config.width, config.height, config.fpsNum,
                                                   config.fpsDen);
  }
  sound_.resize(static_cast<size_t>(encoder_->audioFrameSize()) * config.audioChannels);
  streamStart_ = nextTime_;
  soundFrames_ = 0;
  return S_OK;
}

HRESULT MpegOutPin::EncodeNextFrame() {
  const StreamConfig& config = encoder_->config();
  const int64_t k = encoder_->picturesEncoded();
  const REFERENCE_TIME t = streamStart_ + config.FrameTime(k);
  const Scene scene = owner().device().CurrentScene();
  PlanarFrame picture;
  if (!encoder_->NextPicture(&picture)) {
    return E_FAIL;
  }
  // The card's motion and time code run on the stream's timeline.
  const int64_t timelineFrame = t * config.fpsNum / (kUnitsPerSecond * config.fpsDen);
  renderer_->Render(scene, timelineFrame, owner().wallStart(), picture);
  if (!encoder_->EncodePicture()) {
    return E_FAIL;
  }
  // Sound up to the end of this picture.
  const int64_t firstSample = streamStart_ * config.audioRate / kUnitsPerSecond;
  // Sound is encoded in whole blocks until it reaches the end of picture k. At 48 kHz and 25 fps,
  // picture 0 wants 1920 sample frames; with blocks of 1152 that takes two blocks (2304 frames),
  // so the sound can run up to one block ahead of the pictures.
  const int64_t wanted = (k + 1) * config.audioRate * config.fpsDen / config.fpsNum;
  const int block = encoder_->audioFrameSize();
  while (soundFrames_ < wanted) {
    SoundGenerator::Generate(scene, sound_.data(), block, config.audioChannels, config.audioRate,
                             firstSample + soundFrames_, config.dualChannel);
    if (!encoder_->EncodeAudio(sound_.data())) {
      return E_FAIL;
    }
    soundFrames_ += block;
  }
  lastTime_ = t;
  return S_OK;
}

void MpegOutPin::CloseStream(Phase next) {
  if (encoder_) {
    // Saved before the encoder is reset, so the next stream begins right after the last picture
    // encoded here.
    nextTime_ = NextPictureTime();
    if (!encoder_->Finish()) {
      std::fprintf(stderr, "Halvard Brisk: the encoder did not close its stream: %s\n",
                   encoder_->lastError().c_str());
    }
    encoder_.reset();
  }
  phase_ = next;
  if (next == Phase::kStopped) {
    // Only a stop waits for a new Run. Marking the Runs seen so far means a Run that has already
    // happened does not count.
    runsSeen_ = runs_;
  }
}

bool MpegOutPin::Interrupted() const {
  return phase_ == Phase::kStreaming && owner().device().stopRequests() != stopsSeen_;
}

bool MpegOutPin::WaitForNextRun() {
  for (;;) {
    if (StopRequested()) {
      return false;
    }
    if (!owner().device().plugged()) {
      owner().ReportDeviceLost(true);  // no stream open to close
    }
    // Both a new Run and the running state are needed; otherwise the loop polls again after 10 ms.
    if (runs_ != runsSeen_ && owner().state() == FilterState::kRunning) {
      return true;
    }
    WaitUnlessStopped(kPollMs);
  }
}

HRESULT MpegOutPin::FillBuffer(MediaSample* sample) {
  for (;;) {
    if (pendingAt_ < pending_.size()) {
      const size_t n =
          std::min(pending_.size() - pendingAt_, static_cast<size_t>(sample->GetSize()));
      std::memcpy(sample->data(), pending_.data() + pendingAt_, n);
      pendingAt_ += n;
      sample->SetActualDataLength(static_cast<int32_t>(n));
      sample->SetTime(&lastTime_, nullptr);
      return S_OK;
    }
    pending_.clear();
    pendingAt_ = 0;
    if (phase_ == Phase::kEnded) {
      if (!owner().device().plugged()) {
        owner().ReportDeviceLost(true);  // everything encoded has gone out
      }
      return S_FALSE;
    }
    if (phase_ == Phase::kStopped) {
      if (!WaitForNextRun()) {
        return S_FALSE;
      }
      phase_ = Phase::kStreaming;
      stopsSeen_ = owner().device().stopRequests();
      continue;
    }
    // A stop is checked before the media limit so it takes effect first. The bytes Finish leaves
    // in pending_ then go out on the next passes.
    if (const uint32_t stops = owner().device().stopRequests(); stops != stopsSeen_) {
      stopsSeen_ = stops;
      CloseStream(Phase::kStopped);
      continue;
    }
    const REFERENCE_TIME t = NextPictureTime();
    if (PastLimit(t)) {
      CloseStream(Phase::kEnded);
      continue;
    }
    if (!WaitForMediaTime(t)) {
      return S_FALSE;
    }
    if (!owner().device().plugged()) {
      // The box went away: end the stream as a stop does, with the pictures
      // encoded so far and the end code, so the file ends cleanly.
      CloseStream(Phase::kEnded);
      continue;
    }
    if (owner().device().stopRequests() != stopsSeen_) {
      continue;  // stopped while waiting: close the stream first
    }
    if (!encoder_) {
      if (HRESULT hr = StartStream(); Failed(hr)) {
        return hr;
      }
    }
    if (HRESULT hr = EncodeNextFrame(); Failed(hr)) {
      std::fprintf(stderr, "Halvard Brisk: encoding failed: %s\n", encoder_->lastError().c_str());
      return hr;
    }
  }
}

}  // namespace brisk
