/*
 * Plays a file on a new filter graph built by each Open. The graph gets the source filter, then
 * splitters and decoders chosen from the first media type the source's output offers, then still
 * filters when still support is on. The graph then renders the output pin, and the renderers and
 * parser are picked out of the result. Close tears all of this down and runs before every build
 * and after a failed one, so the player holds a complete graph or none. Transport calls end trick
 * play first; during trick play a TrickWorker seeks through the TrickTarget callbacks, which take
 * lock_ like every other seeking call.
 */
#include "media/Player.h"

#include <algorithm>

#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "graph/MediaGuids.h"
#include "media/StillSources.h"

namespace brisk {
namespace {

Pin* FirstPin(BaseFilter* filter, PinDirection direction) {
  // Pins are searched in index order and null pins are skipped; with no pin of that direction the
  // caller gets null.
  for (int i = 0, n = filter->GetPinCount(); i < n; ++i) {
    Pin* pin = filter->GetPin(i);
    if (pin != nullptr && pin->direction() == direction) {
      return pin;
    }
  }
  return nullptr;
}

// The first media type with a major type that the pin offers.
MediaType FirstOfferedType(Pin* pin) {
  MediaType mt;
  // At most 64 entries are read. Any result other than S_OK ends the list, and entries with a null
  // major type are passed over; with none left, a default MediaType is returned.
  for (int i = 0; i < 64; ++i) {
    if (pin->GetMediaType(i, &mt) != S_OK) {
      break;
    }
    if (!mt.majortype.IsNull()) {
      return mt;
    }
  }
  return {};
}

// A filter with exactly one pin, an input, connected with major type.
bool RendersMajor(BaseFilter* filter, const Guid& major) {
  // Only a filter whose single pin is a connected input counts, so splitters and decoders, which
  // have more pins, never match.
  if (filter->GetPinCount() != 1) {
    return false;
  }
  Pin* pin = filter->GetPin(0);
  MediaType mt;
  return pin != nullptr && pin->direction() == PinDirection::kInput &&
         Succeeded(pin->ConnectionMediaType(&mt)) && mt.majortype == major;
}

}  // namespace

Player::Player(ClassRegistry& registry, Clock& clock) : registry_(registry), clock_(clock) {
  std::shared_ptr<BaseFilter> probe;
  // The probe renderer is dropped at once; only whether it could be made is kept. That flag later
  // picks still capture over the grabber for MPEG.
  mixingRenderer_ = Succeeded(registry_.Create(CLSID_VideoMixingRenderer, &probe)) && probe;
}

Player::~Player() {
  Close();
}

void Player::SetNotifyTarget(EventLoop* loop, TargetId target) {
  loop_ = loop;
  target_ = target;
}

HRESULT Player::Open(const std::string& path) {
  // The previous graph, its filters and any trick worker go before the new graph is built.
  Close();
  HRESULT hr = Build(path);
  if (Failed(hr)) {
    Close();  // nothing half-built stays loaded
  }
  return hr;
}

HRESULT Player::Build(const std::string& path) {
  auto graph = FilterGraph::Create(registry_, clock_);
  {
    // graph_ is swapped under the lock because Seek, GetPosition and the trick callbacks read it
    // under that lock.
    std::lock_guard lock(lock_);
    graph_ = graph;
  }
  HRESULT hr = graph_->AddSourceFilter(path, "Source File", &source_);
  if (Failed(hr)) {
    return hr;
  }
  Pin* out = FirstPin(source_.get(), PinDirection::kOutput);
  if (out == nullptr) {
    return E_FAIL;
  }
  // The kind is taken before Render, so the kind's filters are already in the graph when the
  // output pin is rendered.
  kind_ = StreamKindOf(FirstOfferedType(out));
  AddKindFilters();
  if (stillSupport_) {
    AddStillFilters();
  }
  hr = graph_->Render(out);
  if (Failed(hr)) {
    return hr;
  }
  FindFilters();
  if (loop_ != nullptr) {
    EventLoop* loop = loop_;
    const TargetId target = target_;
    // loop and target are copied into the callback, so a later SetNotifyTarget only reaches graphs
    // built by a later Open; with no loop, no graph events are posted.
    graph_->SetNotify([loop, target] { loop->Post(target, kGraphEventMessage); });
  }
  return S_OK;
}

void Player::AddKindFilters() {
  std::shared_ptr<BaseFilter> added;
  switch (kind_) {
    case StreamKind::kMpeg1:
      graph_->AddFilterByClass(CLSID_Mpeg1Splitter, "Mpeg1 Splitter", &added);
      graph_->AddFilterByClass(CLSID_MpegVideoDecoder, "Mpeg Video Decoder", &added);
      graph_->AddFilterByClass(CLSID_MpegAudioDecoder, "Mpeg Audio Decoder", &added);
      break;
    case StreamKind::kMpeg2:
      graph_->AddFilterByClass(CLSID_Mpeg2Demux, "Mpeg2 DeMux", &added);
      // The IV audio decoder is added only when the IV video decoder could be; every other add's
      // result is ignored.
      if (Succeeded(graph_->AddFilterByClass(CLSID_IVVideoDecoder, "IVVideo Decoder", &added))) {
        graph_->AddFilterByClass(CLSID_IVAudioDecoder, "IVAudio Decoder", &added);
      }
      break;
    case StreamKind::kAvi:
      // AVI gets the grabber even with still support off; the name check in AddGrabber makes the
      // second call from AddStillFilters a no-op.
      AddGrabber();
      break;
    case StreamKind::kUnknown:
    case StreamKind::kAudioOnly:
      break;
  }
}

void Player::AddStillFilters() {
  // Audio-only and unknown kinds get no still filter.
  if (kind_ == StreamKind::kAvi) {
    AddGrabber();
  } else if (kind_ == StreamKind::kMpeg1 || kind_ == StreamKind::kMpeg2) {
    // Without the mixing renderer the original looks for overlay hardware;
    // there is none to be had here, so the grabber path is taken.
    if (mixingRenderer_) {
      AddStillCapture();
    } else {
      AddGrabber();
    }
  }
}

void Player::AddGrabber() {
  // Looking the filter up by name keeps one grabber per graph however often this runs.
  if (graph_->FindFilterByName("Grabber") != nullptr) {
    return;
  }
  std::shared_ptr<BaseFilter> grabber;
  if (Failed(graph_->AddFilterByClass(CLSID_SampleGrabber, "Grabber", &grabber))) {
    return;
  }
  // Only RGB32 video is accepted. Samples are buffered continuously, not one-shot, so
  // StillFromGrabber can read the latest frame at any time.
  if (auto* grab = Query<ISampleGrabber>(grabber)) {
    MediaType rgb;
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB32;
    grab->SetMediaType(&rgb);
    grab->SetBufferSamples(true);
    grab->SetOneShot(false);
  }
  std::shared_ptr<BaseFilter> converter;
  graph_->AddFilterByClass(CLSID_ColorSpaceConverter, "Colour Convertor", &converter);
}

void Player::AddStillCapture() {
  if (graph_->FindFilterByName("IVStillCap") != nullptr) {
    return;
  }
  std::shared_ptr<BaseFilter> still;
  if (Failed(graph_->AddFilterByClass(CLSID_IVStillCapture, "IVStillCap", &still))) {
    return;
  }
  if (auto* iface = Query<IStillCapture>(still)) {
    iface->Set(kStillFreeze, 0);
  }
}

void Player::FindFilters() {
  // If several filters render the same major type, the last one enumerated is kept.
  for (const auto& filter : graph_->EnumFilters()) {
    if (RendersMajor(filter.get(), MEDIATYPE_Audio)) {
      audioRenderer_ = filter;
    }
    if (RendersMajor(filter.get(), MEDIATYPE_Video)) {
      videoRenderer_ = filter;
    }
  }
  switch (kind_) {
    case StreamKind::kMpeg1:
      parser_ = graph_->FindFilterByName("Mpeg1 Splitter");
      break;
    case StreamKind::kMpeg2:
      parser_ = graph_->FindFilterByName("Mpeg2 DeMux");
      break;
    case StreamKind::kAvi:
      // AddKindFilters never adds this name, so an AVI parser is found only if rendering inserted
      // a filter called "AVI Splitter".
      parser_ = graph_->FindFilterByName("AVI Splitter");
      break;
    case StreamKind::kAudioOnly:
      break;
    case StreamKind::kUnknown: {
      // For an unknown kind, the parser is whatever filter the source's output ended up connected
      // to.
      Pin* out = FirstPin(source_.get(), PinDirection::kOutput);
      Pin* peer = out != nullptr ? out->ConnectedTo() : nullptr;
      if (peer != nullptr) {
        parser_ = graph_->SharedFilter(peer->filter());
      }
      break;
    }
  }
  // Width and height stay 0 when the renderer lacks IBasicVideo.
  if (kind_ != StreamKind::kAudioOnly) {
    if (auto* video = Query<IBasicVideo>(videoRenderer_)) {
      video->get_SourceWidth(&videoWidth_);
      video->get_SourceHeight(&videoHeight_);
    }
  }
}

void Player::Close() {
  // The trick worker goes first so it stops seeking before the graph is stopped and emptied.
  EndTrick();
  if (graph_ == nullptr) {
    return;
  }
  graph_->Stop();
  // Notifications are cleared and the video window is hidden and detached before any filter is
  // removed.
  graph_->SetNotify(nullptr);
  graph_->put_Visible(false);
  graph_->put_Owner(0);
  graph_->put_MessageDrain(0);
  for (const auto& filter : graph_->EnumFilters()) {
    graph_->RemoveFilter(filter.get());
  }
  source_.reset();
  parser_.reset();
  videoRenderer_.reset();
  audioRenderer_.reset();
  kind_ = StreamKind::kUnknown;
  videoWidth_ = 0;
  videoHeight_ = 0;
  std::lock_guard lock(lock_);
  graph_.reset();
}

HRESULT Player::Run() {
  // Run, Pause and Stop each end trick play so the worker cannot move the position behind them.
  EndTrick();
  return graph_ != nullptr ? graph_->Run() : E_POINTER;
}

HRESULT Player::Pause() {
  EndTrick();
  return graph_ != nullptr ? graph_->Pause() : E_POINTER;
}

HRESULT Player::Stop() {
  EndTrick();
  return graph_ != nullptr ? graph_->Stop() : E_POINTER;
}

HRESULT Player::Seek(int64_t position) {
  // The lock is held because the trick worker may seek from its own thread at the same time.
  std::lock_guard lock(lock_);
  if (graph_ == nullptr) {
    return E_POINTER;
  }
  return graph_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                              AM_SEEKING_NoPositioning);
}

int64_t Player::GetDuration() {
  std::lock_guard lock(lock_);
  int64_t duration = 0;
  if (graph_ == nullptr || Failed(graph_->GetDuration(&duration))) {
    return 0;
  }
  return duration;
}

int64_t Player::GetPosition() {
  std::lock_guard lock(lock_);
  int64_t position = 0;
  if (graph_ == nullptr || Failed(graph_->GetCurrentPosition(&position))) {
    return 0;
  }
  return position;
}

// The graph is paused under the lock before the worker runs. A failed pause leaves no worker, and
// an existing worker is reused with the new rate.
HRESULT Player::SetTrick(double rate, bool backward) {
  if (graph_ == nullptr) {
    return E_POINTER;
  }
  {
    std::lock_guard lock(lock_);
    HRESULT hr = graph_->Pause();
    if (Failed(hr)) {
      return hr;
    }
  }
  if (worker_ == nullptr) {
    TrickTarget& target = *this;
    worker_ = std::make_unique<TrickWorker>(target);
  }
  worker_->Set(rate, backward);
  return S_OK;
}

HRESULT Player::Step(bool backward) {
  EndTrick();
  std::lock_guard lock(lock_);
  if (graph_ == nullptr) {
    return E_POINTER;
  }
  // The step is counted in frames, and the previous time format is restored even if reading or
  // setting the position failed. From frame 10, forward goes to 11; from frame 0, back stays at 0.
  Guid previous;
  HRESULT hr = graph_->GetTimeFormat(&previous);
  if (Succeeded(hr)) {
    hr = graph_->SetTimeFormat(TIME_FORMAT_FRAME);
  }
  if (Failed(hr)) {
    return hr;
  }
  int64_t frame = 0;
  hr = graph_->GetCurrentPosition(&frame);
  if (Succeeded(hr)) {
    frame = std::max<int64_t>(0, frame + (backward ? -1 : 1));
    hr = graph_->SetPositions(&frame, AM_SEEKING_AbsolutePositioning, nullptr,
                              AM_SEEKING_NoPositioning);
  }
  graph_->SetTimeFormat(previous);
  return hr;
}

HRESULT Player::Snapshot(const std::string& path, bool bmp, int quality) {
  // An AVI graph has a grabber even with still support off, yet no still is taken then.
  if (graph_ == nullptr || !stillSupport_ || kind_ == StreamKind::kAudioOnly) {
    return E_FAIL;
  }
  // The still-capture filter wins over the grabber when a graph has both.
  if (auto still = graph_->FindFilterByName("IVStillCap")) {
    return StillFromStillCapture(still.get(), path, bmp, quality);
  }
  if (auto grabber = graph_->FindFilterByName("Grabber")) {
    return StillFromGrabber(grabber.get(), path, bmp, quality);
  }
  return E_FAIL;
}

HRESULT Player::AttachVideo(const VideoArea& area) {
  if (graph_ == nullptr) {
    return E_POINTER;
  }
  if (videoRenderer_ == nullptr) {
    return S_FALSE;  // nothing to show
  }
  // The surface goes to the renderer before the window is set up. Each step runs only if the one
  // before succeeded, and the window is left hidden until ShowVideo.
  if (auto* host = Query<IVideoSurfaceHost>(videoRenderer_.get())) {
    host->SetSurface(surface_);
  }
  HRESULT hr = graph_->put_Visible(false);
  if (Succeeded(hr)) {
    hr = graph_->put_Owner(area.owner);
  }
  if (Succeeded(hr)) {
    hr = graph_->put_WindowStyle(kVideoWindowStyle);
  }
  if (Succeeded(hr)) {
    hr = graph_->put_MessageDrain(area.drain);
  }
  if (Succeeded(hr)) {
    // The rectangle's edges become a size: left 10 and right 330 give a width of 320.
    hr = graph_->SetWindowPosition(area.rect.left, area.rect.top, area.rect.right - area.rect.left,
                                   area.rect.bottom - area.rect.top);
  }
  return hr;
}

HRESULT Player::ShowVideo(bool visible) {
  if (graph_ == nullptr) {
    return E_POINTER;
  }
  return videoRenderer_ != nullptr ? graph_->put_Visible(visible) : S_FALSE;
}

bool Player::NextEvent(int32_t* code) {
  // A timeout of 0 never waits; both event parameters are discarded.
  intptr_t p1 = 0;
  intptr_t p2 = 0;
  return graph_ != nullptr && Succeeded(graph_->GetEvent(code, &p1, &p2, 0));
}

void Player::EndTrick() {
  worker_.reset();
}

bool Player::TrickPositions(int64_t* position, int64_t* duration) {
  std::lock_guard lock(lock_);
  // Both the position and the duration must be read for the worker to get true.
  return graph_ != nullptr && Succeeded(graph_->GetCurrentPosition(position)) &&
         Succeeded(graph_->GetDuration(duration));
}

void Player::TrickSeek(int64_t position) {
  std::lock_guard lock(lock_);
  if (graph_ != nullptr) {
    graph_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                         AM_SEEKING_NoPositioning);
  }
}

void Player::TrickEnd() {
  if (loop_ != nullptr) {
    loop_->Post(target_, kTrickEndMessage, 1);
  }
}

}  // namespace brisk
