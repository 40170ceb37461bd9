/*
 * Runs the single capture graph for the front end. Init finds the capture device and crossbar and
 * creates the filters every mode shares, and BuildRecipes maps each format kind to a recipe.
 * StartMode tears down the previous mode, sends the format to the encoder, and lets the recipe
 * add, name and connect its filters before running the graph. Renderer-chain filters live for one
 * run, while shared filters stay until Shutdown. WaitFault turns the graph events that end a run
 * into text for the user.
 */
#include "device/CaptureController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "components/ComponentInterfaces.h"
#include "device/CrossbarFilter.h"
#include "device/DebugText.h"
#include "device/EncoderControl.h"
#include "device/PictureControls.h"
#include "device/RecordFileName.h"
#include "device/RemotePoller.h"
#include "graph/DeviceInterfaces.h"
#include "platform/ProgramDirectory.h"

namespace brisk {
namespace {

constexpr uint32_t kChildStyle = 0x42000000;       // child, clip siblings
constexpr uint32_t kOverlappedStyle = 0x00CE0000;  // a window of its own

}  // namespace

CaptureController::CaptureController(const RecordFormatList& formats, ClassRegistry& registry,
                                     Clock& clock)
    : formats_(formats), graph_(registry, clock) {
  // The graph is made once here, before Init or any other call uses it.
  graph_.Make();
}

CaptureController::~CaptureController() {
  Shutdown();
}

// Rebuilds the owning recipes_ and the mode map of raw pointers into it; both are cleared first so
// that no map entry outlives its recipe. Mode 9 exists only with hardware preview, so without it
// StartMode for kind 9 finds no recipe and returns false.
void CaptureController::BuildRecipes() {
  recipes_.clear();
  recipeByMode_.clear();
  GraphRecipe* preview = nullptr;
  GraphRecipe* record = nullptr;
  if (hardwarePreview_) {
    preview = recipes_.emplace_back(std::make_unique<PreviewRecipe>(*this)).get();
    record = recipes_.emplace_back(std::make_unique<RecordRecipe>(*this)).get();
    recipeByMode_[9] = recipes_.emplace_back(std::make_unique<AviRecordRecipe>(*this)).get();
  } else {
    preview = recipes_.emplace_back(std::make_unique<DecodedPreviewRecipe>(*this)).get();
    record = recipes_.emplace_back(std::make_unique<DecodedRecordRecipe>(*this)).get();
  }
  recipeByMode_[1] = preview;
  // Kind 8 (the built-in "HIDVD") is an MPEG-2 format like 5 to 7 and
  // records with them.
  for (int mode : {3, 4, 5, 6, 7, 8, 12}) {
    recipeByMode_[mode] = record;
  }
}

GraphRecipe* CaptureController::RecipeFor(int mode) const {
  auto it = recipeByMode_.find(mode);
  return it != recipeByMode_.end() ? it->second : nullptr;
}

// Creates each shared filter only while it is missing, so a repeated call keeps the existing ones.
// The still-capture filter is told whether both device filters exist only at the moment it is
// created.
bool CaptureController::CreateSharedFilters() {
  if (timeShift_ == nullptr) {
    timeShift_ = catalogue_.CreateById(&graph_, kTimeShift);
  }
  if (colourConverter_ == nullptr) {
    colourConverter_ = catalogue_.CreateById(&graph_, kColourConverter);
  }
  if (stillCapture_ == nullptr) {
    stillCapture_ = catalogue_.CreateById(&graph_, kStillCapture);
    if (stillCapture_ != nullptr) {
      if (auto* still = Query<IStillCapture>(stillCapture_->filter())) {
        still->Set(kStillDevicePresent, capture_ != nullptr && crossbar_ != nullptr ? 1 : 0);
      }
    }
  }
  if (audioRenderer_ == nullptr) {
    audioRenderer_ = catalogue_.CreateById(&graph_, kAudioRenderer);
  }
  return timeShift_ != nullptr && colourConverter_ != nullptr && stillCapture_ != nullptr &&
         audioRenderer_ != nullptr;
}

bool CaptureController::Init() {
  useOverlay_ = true;
  allowVmr_ = true;
  hardwarePreview_ = true;
  BuildRecipes();
  recordFolder_ = ProgramDirectory() + "/video/";
  catalogue_.BuildCatalogue();
  capture_ = catalogue_.CreateFirstAlternative(&graph_, kBriskCapture);
  crossbar_ = catalogue_.CreateFirstAlternative(&graph_, kBriskCrossbar);
  if (capture_ == nullptr || crossbar_ == nullptr) {
    Shutdown();
    return false;
  }
  if (!CreateSharedFilters()) {
    Shutdown();
    return false;
  }
  auto* crossbar = dynamic_cast<CrossbarFilter*>(crossbar_);
  // Without a CrossbarFilter, the tuner is inferred from the pin count: more than 5 pins counts as
  // having one.
  hasTuner_ = crossbar != nullptr ? crossbar->HasTuner() : crossbar_->pins().size() > 5;
  if (CaptureDeviceFilter* dev = device()) {
    dev->InitialiseHardware(graph_.clock());
  }
  StartPoller();
  return true;
}

// The old poller is always stopped first. A new one starts only with a device, a tuner and an
// event loop, so SetWindows before Init starts none, and Init's own call starts it later.
void CaptureController::StartPoller() {
  if (poller_) {
    poller_->Stop();
    poller_.reset();
  }
  // The remote control is read only on devices with a tuner.
  if (device() != nullptr && hasTuner_ && notify_.loop != nullptr) {
    poller_ = std::make_unique<RemotePoller>(device(), notify_.loop, notify_.target);
    poller_->Start();
  }
}

void CaptureController::SetWindows(WindowHandle videoOwner, NotifyTarget notify) {
  videoOwner_ = videoOwner;
  notify_ = notify;
  StartPoller();
}

// Without a CrossbarFilter this succeeds and changes nothing. currentInput_ changes only for the
// three known kinds, and both routes are tried even when the video route fails.
bool CaptureController::SelectInput(int kind) {
  auto* crossbar = dynamic_cast<CrossbarFilter*>(crossbar_);
  if (capture_ == nullptr || crossbar == nullptr) {
    return true;
  }
  int videoRole = -1;
  int audioRole = -1;
  switch (kind) {
    case 4:
      videoRole = 0;
      audioRole = 0;
      break;
    case 2:
      videoRole = 1;
      audioRole = 1;
      break;
    case 1:
      videoRole = 2;
      audioRole = 1;
      break;
    default:
      return true;
  }
  currentInput_ = kind;
  const bool video = crossbar->RouteVideo(videoRole);
  const bool audio = crossbar->RouteAudio(audioRole);
  return video && audio;
}

bool CaptureController::SetTvFrequency(int32_t kHz) {
  CaptureDeviceFilter* dev = device();
  return dev != nullptr && dev->tuner() != nullptr && dev->tuner()->SetTvFrequency(kHz);
}

// Built fresh on each call: the filter is null when there is no device, and the device's register
// lock is passed when a device exists.
EncoderControl CaptureController::Encoder() const {
  CaptureDeviceFilter* dev = device();
  return EncoderControl(capture_ != nullptr ? capture_->filter() : nullptr,
                        dev != nullptr ? dev->registerLock() : nullptr);
}

bool CaptureController::SetTvEncodeFormat(int32_t value) {
  if (capture_ == nullptr || !Encoder().SetTvEncodeFormat(value)) {
    return false;
  }
  tvEncodeFormat_ = value;
  return true;
}

bool CaptureController::WaitVideoLock() {
  return capture_ != nullptr && Encoder().WaitVideoLock(graph_.clock());
}

bool CaptureController::AutoTvEncodeFormat() {
  return capture_ != nullptr && Encoder().AutoTvEncodeFormat(graph_.clock(), &tvEncodeFormat_);
}

HRESULT CaptureController::SetPictureProperty(int32_t property, int32_t value) {
  return brisk::SetPictureProperty(capture_ != nullptr ? capture_->filter() : nullptr, property,
                                   value);
}

HRESULT CaptureController::SetAnalogStandard(int32_t standard) {
  auto* decoder = capture_ != nullptr ? Query<IAMAnalogVideoDecoder>(capture_->filter()) : nullptr;
  return decoder != nullptr ? decoder->put_TVFormat(standard) : E_NOINTERFACE;
}

bool CaptureController::SetHardwarePreview(bool on) {
  if (IsRunning()) {
    return false;
  }
  hardwarePreview_ = on;
  BuildRecipes();
  return true;
}

GraphFilter* CaptureController::EnsureTimeShift() {
  if (timeShift_ == nullptr) {
    timeShift_ = catalogue_.CreateById(&graph_, kTimeShift);
  }
  return timeShift_;
}

// Nulls the caller's pointer after removal, so repeated Remove calls and null checks elsewhere see
// the filter as gone.
void CaptureController::Remove(GraphFilter*& filter) {
  if (filter != nullptr) {
    graph_.RemoveFilter(filter);
    filter = nullptr;
  }
}

void CaptureController::RemoveRendererChain() {
  Remove(overlayMixer_);
  Remove(aviDecompressor_);
  Remove(videoRenderer_);
  Remove(vmr_);
}

// Each failed try removes its own filters before the next one starts. The output pin is fetched
// again after the removal, because a connect that succeeded before a later step failed may have
// taken it.
bool CaptureController::RenderVideo() {
  if (stillCapture_ == nullptr) {
    return false;
  }
  GraphPin* out = stillCapture_->FreePin(PinDirection::kOutput);
  if (out == nullptr) {
    return false;
  }
  if (useOverlay_) {
    overlayMixer_ = catalogue_.CreateById(&graph_, kOverlayMixer);
    videoRenderer_ = catalogue_.CreateById(&graph_, kVideoRenderer);
    if (overlayMixer_ != nullptr && videoRenderer_ != nullptr &&
        Succeeded(graph_.ConnectPins(out, overlayMixer_->FreePin(PinDirection::kInput))) &&
        Succeeded(graph_.ConnectFilters(overlayMixer_, videoRenderer_))) {
      return true;
    }
    Remove(overlayMixer_);
    Remove(videoRenderer_);
    useOverlay_ = false;  // for good
    out = stillCapture_->FreePin(PinDirection::kOutput);
  }
  if (allowVmr_) {
    vmr_ = catalogue_.CreateById(&graph_, kVmr);
    if (vmr_ != nullptr &&
        Succeeded(graph_.ConnectPins(out, vmr_->FreePin(PinDirection::kInput)))) {
      return true;
    }
    Remove(vmr_);
    out = stillCapture_->FreePin(PinDirection::kOutput);
  }
  aviDecompressor_ = catalogue_.CreateById(&graph_, kAviDecompressor);
  videoRenderer_ = catalogue_.CreateById(&graph_, kVideoRenderer);
  if (aviDecompressor_ != nullptr && videoRenderer_ != nullptr &&
      Succeeded(graph_.ConnectPins(out, aviDecompressor_->FreePin(PinDirection::kInput))) &&
      Succeeded(graph_.ConnectFilters(aviDecompressor_, videoRenderer_))) {
    return true;
  }
  Remove(aviDecompressor_);
  Remove(videoRenderer_);
  return false;
}

void CaptureController::SetVideoSurface(std::shared_ptr<IVideoSurface> surface) {
  surface_ = std::move(surface);
  AttachSurface();
}

void CaptureController::AttachSurface() {
  for (const auto& filter : graph_.filters()) {
    if (auto* host = Query<IVideoSurfaceHost>(filter->filter())) {
      host->SetSurface(surface_);
    }
  }
}

void CaptureController::SetClientRectProvider(std::function<Rect32(WindowHandle)> provider) {
  clientRect_ = std::move(provider);
}

void CaptureController::PlaceVideo(const Rect32* rect) {
  graph_.SetOwner(videoOwner_);
  graph_.SetStyle(videoOwner_ != 0 ? kChildStyle : kOverlappedStyle);
  Rect32 r = rect != nullptr ? *rect
             : clientRect_   ? clientRect_(videoOwner_)
                             : Rect32{0, 0, 720, 576};
  graph_.SetPosition(r.left, r.top, r.right, r.bottom);
}

// Preview (mode 1) writes no file, so its name is cleared. Every other mode records to
// recordFileName_, which is generated only when empty, so a name set through SetRecordFileName is
// used as given.
bool CaptureController::StartMode(const RecordFormat& record) {
  const int mode = record.FormatKind;
  if (mode == 1) {
    recordFileName_.clear();
  }
  GraphRecipe* recipe = RecipeFor(mode);
  if (recipe == nullptr) {
    return false;
  }
  // The running mode is torn down first, through its own recipe, before anything of the new one is
  // set.
  StopMode();
  lastStartResult_ = E_FAIL;
  recipe->SetFormat(record);
  if (capture_ != nullptr) {
    Encoder().ApplyRecordFormat(record, false);
  }
  bool ok = recipe->IsReady() && recipe->AddFilters() && recipe->PrepareStill();
  bool claimedFile = false;
  if (ok && mode != 1 && recordFileName_.empty()) {
    const std::string name = MakeRecordFileName(recordFolder_, record.FormatName, mode,
                                                now_ ? now_() : std::time(nullptr));
    // An empty generated name leaves the field empty, so claimedFile stays false and the start
    // fails. claimedFile is true only for an automatic name, so a name set by the caller is never
    // deleted on failure.
    recordFileName_ = name.empty() ? name : CreateUniqueFile(name);
    claimedFile = !recordFileName_.empty();
    ok = claimedFile;
  }
  ok = ok && recipe->SetFileName(recordFileName_) && recipe->Connect();
  if (ok) {
    AttachSurface();
    PlaceVideo();
    graph_.SetMessageDrain(notify_.window);
    lastStartResult_ = graph_.Run();
    ok = Succeeded(lastStartResult_);
  }
  // The cleanup is written out instead of calling StopMode: currentMode_ is still 0 after the
  // earlier StopMode, so StopMode would not find the new recipe to stop it.
  if (!ok) {
    graph_.StopGraph();
    graph_.DisconnectAll();
    recipe->Stop();
    RemoveRendererChain();
    currentMode_ = 0;
    // The empty file that held the automatic name goes again.
    std::error_code ignored;
    if (claimedFile && std::filesystem::file_size(recordFileName_, ignored) == 0) {
      std::filesystem::remove(recordFileName_, ignored);
    }
    return false;
  }
  currentMode_ = mode;
  // After Run, the window is sized again from the same source PlaceVideo used, and the rectangle
  // is logged.
  const Rect32 r = clientRect_ ? clientRect_(videoOwner_) : Rect32{0, 0, 720, 576};
  graph_.SetPosition(r.left, r.top, r.right, r.bottom);
  DebugText::Instance().Printf("Video Rect : (%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return true;
}

bool CaptureController::StartModeById(int id) {
  for (const RecordFormat& format : formats_.formats()) {
    if (format.FormatKind == id) {
      return StartMode(format);
    }
  }
  return false;
}

// currentMode_ still names the running mode here, so its recipe is the one stopped; mode 0 has no
// recipe and is skipped.
void CaptureController::StopMode() {
  graph_.StopGraph();
  graph_.DisconnectAll();
  if (GraphRecipe* recipe = RecipeFor(currentMode_)) {
    recipe->Stop();
  }
  RemoveRendererChain();
  currentMode_ = 0;
}

// The poller goes first so it stops reading the device before the graph and filters go. Recipes
// are dropped before the filters they used, and the final loop removes whatever else is left in
// the graph.
void CaptureController::Shutdown() {
  if (poller_) {
    poller_->Stop();
    poller_.reset();
  }
  graph_.StopGraph();
  graph_.DisconnectAll();
  if (GraphRecipe* recipe = RecipeFor(currentMode_)) {
    recipe->Stop();
  }
  currentMode_ = 0;
  recipes_.clear();
  recipeByMode_.clear();
  Remove(timeShift_);
  Remove(colourConverter_);
  Remove(stillCapture_);
  Remove(audioRenderer_);
  Remove(capture_);
  Remove(crossbar_);
  RemoveRendererChain();
  while (!graph_.filters().empty()) {
    graph_.RemoveFilter(graph_.filters().front().get());
  }
}

// Device and stream codes are named first. Any other code, including EC_ERRORABORT, and code 0
// without E_DEVICE_BUSY, falls through to the result. Example: result 0x80004005 gives "the stream
// failed (error 0x80004005)".
std::string DescribeCaptureFault(int32_t code, HRESULT result) {
  switch (code) {
    case EC_DEVICE_LOST:
      return "the capture device was removed";
    case 0:
      if (result == E_DEVICE_BUSY) {
        return "the capture device is busy: another program is capturing from it";
      }
      break;
    case EC_COMPLETE:
    case EC_USERABORT:
      return "the capture stream ended";
    default:
      break;
  }
  switch (static_cast<uint32_t>(result)) {
    case 0x80070070:
      return "the disk is full";
    case 0x80070005:
      return "access to the file was denied";
    case 0x80070002:
    case 0x80070003:
      return "the file or its folder was removed";
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "the stream failed (error 0x%08X)",
                    static_cast<uint32_t>(result));
      return text;
    }
  }
}

// Events are read one at a time until one ends the run. The time left is recomputed each round and
// clamped at zero, so a deadline already 5 ms past asks GetEvent for 0 ms rather than a wrapped,
// huge unsigned wait. Any failed GetEvent returns false. Only EC_ERRORABORT carries a result,
// taken from param1.
bool CaptureController::WaitFault(uint32_t timeoutMs, CaptureFault* fault) {
  FilterGraph* graph = graph_.graph();
  if (graph == nullptr) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    int32_t code = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    if (Failed(graph->GetEvent(&code, &param1, &param2,
                               static_cast<uint32_t>(std::max<int64_t>(left.count(), 0))))) {
      return false;
    }
    if (code == EC_ERRORABORT || code == EC_DEVICE_LOST || code == EC_COMPLETE ||
        code == EC_USERABORT) {
      if (fault != nullptr) {
        fault->code = code;
        fault->result = code == EC_ERRORABORT ? static_cast<HRESULT>(param1) : S_OK;
        fault->text = DescribeCaptureFault(code, fault->result);
      }
      return true;
    }
  }
}

}  // namespace brisk
