/*
 * Runs the time-shift filter. Its three pins are made together on the first GetPin, and the
 * encoder's property set, held for the connection, decides the stream's media type, header row and
 * frame size. Leaving Stopped adopts a graph clock, activates the connected pins, empties the ring
 * and resizes the video window. Leaving Running pauses the encoder first and gives the recording
 * side time to drain. Stop deactivates the pins before the ring is reset, so a waiting reader is
 * freed first, and persistence stores only a fixed 24-byte text.
 */
#include "filters/timeshift/CTardixFilter.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "filters/timeshift/CTardixDumpPin.h"
#include "filters/timeshift/CTardixInputPin.h"
#include "filters/timeshift/CTardixOutputPin.h"
#include "filters/timeshift/StreamHeaderTable.h"
#include "graph/FilterGraph.h"
#include "graph/KsProperty.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Property ids in kEncoderPropertySet, read by QueryEncodedFrameSize and SelectStreamFormat.
constexpr int kEncoderStreamType = 0;
constexpr int kEncoderSizeCode = 3;
constexpr int kEncoderStandard = 4;
constexpr int kEncoderAudioRate = 11;
// After telling the encoder to pause, the recording side gets time to take
// the encoder's last blocks.
constexpr auto kDumpDrainTime = std::chrono::milliseconds(200);

}  // namespace

CTardixFilter::CTardixFilter() : BaseFilter(CLSID_Tardix), ring_(std::make_unique<CStreamRing>()) {}

CTardixFilter::~CTardixFilter() = default;

void* CTardixFilter::QueryInterface(const Guid& iid) {
  if (iid == ITardix::kIid) {
    return static_cast<ITardix*>(this);
  }
  if (iid == ISpecifyPropertyPages::kIid) {
    return static_cast<ISpecifyPropertyPages*>(this);
  }
  if (iid == IPersistStream::kIid) {
    return static_cast<IPersistStream*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

// All three pins or none: a failed allocation releases the others, so GetPin can take input_ alone
// as the sign that the pins exist.
bool CTardixFilter::CreatePins() {
  input_.reset(new (std::nothrow) CTardixInputPin(this));
  dump_.reset(new (std::nothrow) CTardixDumpPin(this));
  output_.reset(new (std::nothrow) CTardixOutputPin(this));
  if (!input_ || !dump_ || !output_) {
    input_.reset();
    dump_.reset();
    output_.reset();
    return false;
  }
  return true;
}

Pin* CTardixFilter::GetPin(int n) {
  std::lock_guard lock(lock_);
  if (!input_ && !CreatePins()) {
    return nullptr;
  }
  switch (n) {
    case 0:
      return input_.get();
    case 1:
      return dump_.get();
    case 2:
      return output_.get();
    default:
      return nullptr;
  }
}

void CTardixFilter::HoldPropertySet(std::shared_ptr<Unknown> owner, IKsPropertySet* set) {
  propertyOwner_ = std::move(owner);
  propertySet_ = set;
}

// Writes 720 x 480 first, so a caller that ignores E_FAIL still has a size. On S_OK an unknown
// size code keeps those values, and a failed read of stream type or standard counts as 0.
HRESULT CTardixFilter::QueryEncodedFrameSize(int32_t* width, int32_t* height) {
  *width = 720;
  *height = 480;
  int32_t sizeCode = 0;
  if (!KsCanGet(propertySet_, kEncoderPropertySet, kEncoderSizeCode) ||
      Failed(KsGetValue(propertySet_, kEncoderPropertySet, kEncoderSizeCode, &sizeCode))) {
    return E_FAIL;
  }
  int32_t streamType = 0;
  int32_t standard = 0;
  if (Failed(KsGetValue(propertySet_, kEncoderPropertySet, kEncoderStreamType, &streamType))) {
    streamType = 0;
  }
  if (Failed(KsGetValue(propertySet_, kEncoderPropertySet, kEncoderStandard, &standard))) {
    standard = 0;
  }
  // A nonzero standard gives 576/288 lines and zero gives 480/240. For example, size code 3 with
  // stream type 2 and standard 1 gives 320 x 288, while stream type 10 gives 640 x 576.
  const int32_t full = standard != 0 ? 576 : 480;
  const int32_t half = standard != 0 ? 288 : 240;
  const bool mpeg1 = streamType == 2 || streamType == 11;
  switch (sizeCode) {
    case 0:
      *width = 720;
      *height = full;
      break;
    case 1:
      *width = 480;
      *height = full;
      break;
    case 2:
      *width = 352;
      *height = mpeg1 ? half : full;
      break;
    case 3:
      *width = mpeg1 ? 320 : 640;
      *height = mpeg1 ? half : full;
      break;
    case 4:
      *width = 640;
      *height = full;
      break;
    default:
      break;
  }
  return S_OK;
}

// Clears the stored type first, so any failed query leaves streamType_ empty. Stream type 0 is
// taken as 10. Types 10 and 12 give an MPEG-2 program stream, 1 a transport stream, and every
// other value MPEG-1 system.
HRESULT CTardixFilter::SelectStreamFormat() {
  streamType_ = MediaType{};
  int32_t streamType = 0;
  int32_t audioRate = 0;
  if (!KsCanGet(propertySet_, kEncoderPropertySet, kEncoderStreamType) ||
      Failed(KsGetValue(propertySet_, kEncoderPropertySet, kEncoderStreamType, &streamType)) ||
      Failed(KsGetValue(propertySet_, kEncoderPropertySet, kEncoderAudioRate, &audioRate))) {
    return E_FAIL;
  }
  if (streamType == 0) {
    streamType = 10;
  }
  int32_t width = 0;
  int32_t height = 0;
  if (Failed(QueryEncodedFrameSize(&width, &height))) {
    return E_FAIL;
  }
  MediaType mt;
  mt.majortype = MEDIATYPE_Stream;
  if (streamType == 10 || streamType == 12) {
    mt.subtype = MEDIASUBTYPE_MPEG2_PROGRAM;
  } else if (streamType == 1) {
    mt.subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
  } else {
    mt.subtype = MEDIASUBTYPE_MPEG1System;
  }
  mt.bFixedSizeSamples = true;
  mt.lSampleSize = kTardixReadBufferSize;
  mt.bTemporalCompression = false;
  streamType_ = mt;
  headerIndex_ = FindStreamHeaderRow(streamType, audioRate, width, height);
  return S_OK;
}

// ------------------------------------------------------------------ states

void CTardixFilter::AdoptGraphClock() {
  // The first filter that exposes IReferenceClock becomes every filter's sync source. The
  // shared_ptr aliases that filter, so it stays alive while it serves as the clock. With no such
  // filter nothing changes.
  FilterGraph* graph = graph_;
  if (graph == nullptr) {
    return;
  }
  std::shared_ptr<IReferenceClock> clock;
  for (const auto& filter : graph->EnumFilters()) {
    if (IReferenceClock* c = Query<IReferenceClock>(filter)) {
      clock = std::shared_ptr<IReferenceClock>(filter, c);
      break;
    }
  }
  if (!clock) {
    return;
  }
  for (const auto& filter : graph->EnumFilters()) {
    filter->SetSyncSource(clock);
  }
}

// The border is measured once, as window size less the renderer's destination size. For example, a
// 736 x 519 window around a 720 x 480 destination gives 16 x 39, so a 352 x 576 frame then gets a
// 368 x 615 window.
void CTardixFilter::FitVideoWindow() {
  int32_t encodedWidth = 720;
  int32_t encodedHeight = 480;
  QueryEncodedFrameSize(&encodedWidth, &encodedHeight);
  FilterGraph* graph = graph_;
  int32_t destWidth = 720;
  int32_t destHeight = 480;
  IBasicVideo* video = graph != nullptr ? Query<IBasicVideo>(graph) : nullptr;
  if (video != nullptr) {
    int32_t w = 0;
    int32_t h = 0;
    if (Succeeded(video->get_DestinationWidth(&w)) && Succeeded(video->get_DestinationHeight(&h))) {
      destWidth = w;
      destHeight = h;
    }
  }
  IVideoWindow* window = graph != nullptr ? Query<IVideoWindow>(graph) : nullptr;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (window != nullptr && Succeeded(window->GetWindowPosition(&left, &top, &width, &height))) {
    if (borderWidth_ == -1) {
      borderWidth_ = width - destWidth;
      borderHeight_ = height - destHeight;
    }
    window->SetWindowPosition(left, top, borderWidth_ + encodedWidth,
                              borderHeight_ + encodedHeight);
  }
  dirty_ = true;
}

HRESULT CTardixFilter::Pause() {
  std::lock_guard lock(lock_);
  if (state_ == FilterState::kPaused) {
    return S_OK;
  }
  // Connected pins are activated in index order, and the first failure returns with the state
  // still Stopped. The ring is emptied only once the state is Paused.
  if (state_ == FilterState::kStopped) {
    AdoptGraphClock();
    for (int i = 0; i < 3; ++i) {
      Pin* pin = GetPin(i);
      if (pin != nullptr && pin->IsConnected()) {
        HRESULT hr = pin->Active();
        if (Failed(hr)) {
          return hr;
        }
      }
    }
    state_ = FilterState::kPaused;
    output_->streamControl().NotifyFilterState(FilterState::kPaused);
    ring_->Reset();
    FitVideoWindow();
    return S_OK;
  }
  // Out of Running: the encoder is told first.
  if (propertySet_ != nullptr &&
      Succeeded(KsSetValue(propertySet_, kEncoderPropertySet, kEncoderPauseProperty, 0)) &&
      dump_->IsConnected()) {
    // The wait happens while lock_ is held, so other calls that take lock_ wait out the 200 ms
    // too.
    std::this_thread::sleep_for(kDumpDrainTime);
  }
  state_ = FilterState::kPaused;
  output_->streamControl().NotifyFilterState(FilterState::kPaused);
  return S_OK;
}

HRESULT CTardixFilter::Run(REFERENCE_TIME start) {
  std::lock_guard lock(lock_);
  HRESULT hr = BaseFilter::Run(start);  // pauses first when stopped
  if (Succeeded(hr)) {
    output_->streamControl().NotifyFilterState(FilterState::kRunning, start);
  }
  return hr;
}

HRESULT CTardixFilter::Stop() {
  std::lock_guard lock(lock_);
  // A running filter is paused first, which also tells the encoder to pause.
  if (state_ == FilterState::kRunning) {
    HRESULT hr = Pause();
    if (Failed(hr)) {
      return hr;
    }
  }
  if (output_) {
    output_->streamControl().NotifyFilterState(FilterState::kStopped);
  }
  if (state_ != FilterState::kStopped) {
    // "Mpeg Out" sets its stop event here, which frees a waiting reader
    // before the ring is emptied under it.
    for (int i = 0; i < 3; ++i) {
      Pin* pin = GetPin(i);
      if (pin != nullptr && pin->IsConnected()) {
        pin->Inactive();
      }
    }
  }
  state_ = FilterState::kStopped;
  // Reset takes both ring locks, so it waits for any copy in progress. The stop event is reset
  // after it, so the next run's reader can wait again.
  ring_->Reset();
  if (output_) {
    output_->stopEvent().Reset();
  }
  start_ = 0;
  return S_OK;
}

// The timeout is ignored; the state is answered at once.
HRESULT CTardixFilter::GetState(uint32_t /*timeoutMs*/, FilterState* state) {
  if (state == nullptr) {
    return E_POINTER;
  }
  *state = state_;
  // A live stream cannot fill up in pause; the graph must not wait for it.
  return *state == FilterState::kPaused ? VFW_S_CANT_CUE : S_OK;
}

HRESULT CTardixFilter::SetSyncSource(std::shared_ptr<IReferenceClock> clock) {
  // GetPin(2) creates the pins when needed, so the output's stream control gets the clock before
  // the base filter stores it.
  if (GetPin(2) != nullptr) {
    output_->streamControl().SetSyncSource(clock);
  }
  return BaseFilter::SetSyncSource(std::move(clock));
}

HRESULT CTardixFilter::StreamMediaType(int position, MediaType* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (!input_->IsConnected()) {
    return E_UNEXPECTED;
  }
  if (position < 0) {
    return E_INVALIDARG;
  }
  // Only position 0 exists and holds the type SelectStreamFormat stored; any later position ends
  // the list.
  if (position > 0) {
    return VFW_S_NO_MORE_ITEMS;
  }
  *out = streamType_;
  return S_OK;
}

// ------------------------------------------------- pages and persistence

HRESULT CTardixFilter::GetPages(std::vector<Guid>* pages) {
  if (pages == nullptr) {
    return E_POINTER;
  }
  *pages = {CLSID_TardixProperties};
  return S_OK;
}

HRESULT CTardixFilter::IsDirty() {
  return dirty_ ? S_OK : S_FALSE;
}

// Accepts any stream of at least the 24 bytes that Save writes.
HRESULT CTardixFilter::Load(const std::vector<uint8_t>& stream) {
  // Only the framework's version number is stored; nothing to apply.
  return stream.size() >= 24 ? S_OK : E_FAIL;
}

HRESULT CTardixFilter::Save(std::vector<uint8_t>* stream, bool clearDirty) {
  if (stream == nullptr) {
    return E_POINTER;
  }
  char text[16];
  // "%011d " of 0 gives eleven zeros and a space. Each of the 12 characters is written as its byte
  // followed by a zero byte, 24 bytes in all, the size GetSizeMax reports.
  std::snprintf(text, sizeof text, "%011d ", 0);
  stream->clear();
  for (int i = 0; i < 12; ++i) {  // 12 UTF-16 code units, little endian
    stream->push_back(static_cast<uint8_t>(text[i]));
    stream->push_back(0);
  }
  if (clearDirty) {
    dirty_ = false;
  }
  return S_OK;
}

HRESULT CTardixFilter::GetSizeMax(uint64_t* size) {
  if (size == nullptr) {
    return E_POINTER;
  }
  *size = 24;
  return S_OK;
}

}  // namespace brisk
