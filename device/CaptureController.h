#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/ComponentInterfaces.h"
#include "device/CaptureDeviceFilter.h"
#include "device/CaptureGraph.h"
#include "device/EncoderControl.h"
#include "device/FilterCatalogue.h"
#include "device/GraphRecipe.h"
#include "graph/VideoInfo.h"
#include "platform/EventLoop.h"
#include "record/RecordFormatList.h"

namespace brisk {

// Where graph events and remote-control keys go: a target of an event loop.
struct NotifyTarget {
  EventLoop* loop = nullptr;
  TargetId target = 0;
  WindowHandle window = 0;  // the same window, for the video's message drain
};

// A graph event that ends a capture run: a write error (code EC_ERRORABORT
// with the writer's result), the device gone, or the stream ended.
struct CaptureFault {
  int32_t code = 0;
  HRESULT result = 0;
  std::string text;  // what happened, for the user
};
std::string DescribeCaptureFault(int32_t code, HRESULT result);

// Owner of the one capture graph of a window: the capture device and its
// crossbar, the filters every mode shares, and one recipe per capture mode.
// Starting a mode tears the previous one down, sends the format's encoder
// parameters, builds the recipe's graph and runs it.
class RemotePoller;

class CaptureController {
 public:
  // Catalogue ids of the filters the controller and the recipes use.
  enum Id {
    kOverlayMixer = 10,
    kAviDecompressor = 11,
    kVideoRenderer = 12,
    kVmr = 13,
    kSmartTeeVideo = 14,
    kSmartTeeAudio = 15,
    kAudioRenderer = 16,
    kAviMux = 17,
    kWriter = 18,
    kDump = 19,
    kMpeg2Splitter = 20,
    kMpeg1Splitter = 21,
    kVideoDecoder = 22,
    kAudioDecoder = 23,
    kStillCapture = 30,
    kIvAudioDecoder = 31,
    kIvVideoDecoder = 32,
    kTimeShift = 52,
    kBriskCapture = 54,
    kColourConverter = 55,
    kBriskCrossbar = 57,
    kMpeg4Codec = 71,
  };

  CaptureController(const RecordFormatList& formats,
                    ClassRegistry& registry = ClassRegistry::Instance(),
                    Clock& clock = SystemClock());
  ~CaptureController();
  CaptureController(const CaptureController&) = delete;
  CaptureController& operator=(const CaptureController&) = delete;

  // Finds the device, creates the shared filters and the recipes. false
  // when the device or a shared filter is missing (then nothing stays).
  bool Init();
  void SetWindows(WindowHandle videoOwner, NotifyTarget notify);
  // Refused while the graph runs; otherwise rebuilds the recipes.
  bool SetHardwarePreview(bool on);
  // Starts the mode of record (its FormatKind); true on success.
  bool StartMode(const RecordFormat& record);
  bool StartModeById(int id);
  void StopMode();
  // Waits up to timeoutMs for a graph event that ends the running mode;
  // true with fault filled in. Other events are read and dropped.
  bool WaitFault(uint32_t timeoutMs, CaptureFault* fault);
  // What running the graph answered at the last StartMode (E_FAIL when it
  // did not get that far); E_DEVICE_BUSY when another process streams.
  HRESULT lastStartResult() const { return lastStartResult_; }
  void Shutdown();

  // How the front end reports its video area; without it, 720 x 576.
  void SetClientRectProvider(std::function<Rect32(WindowHandle)> provider);
  // Where the video renderers of every mode show their pictures (the front
  // end's video area); null: offscreen only.
  void SetVideoSurface(std::shared_ptr<IVideoSurface> surface);
  // Places the video window; null uses the owner's client rectangle.
  void PlaceVideo(const Rect32* rect = nullptr);

  // The graph's state, the mode running and the file being written.
  bool IsRunning() const { return graph_.runningState() == CaptureGraph::kRunning; }
  int currentMode() const { return currentMode_; }
  const std::string& recordFileName() const { return recordFileName_; }
  void SetRecordFileName(const std::string& name) { recordFileName_ = name; }
  const std::string& recordFolder() const { return recordFolder_; }
  void SetRecordFolder(const std::string& folder) { recordFolder_ = folder; }
  bool hasTuner() const { return hasTuner_; }
  bool hardwarePreview() const { return hardwarePreview_; }
  bool useOverlay() const { return useOverlay_; }
  // Starts use this as the recording's start time; tests set it.
  void SetTimeSource(std::function<std::time_t()> now) { now_ = std::move(now); }

  // --- Hardware: inputs, tuner, TV format, picture ---
  CaptureDeviceFilter* device() const { return dynamic_cast<CaptureDeviceFilter*>(capture_); }
  // The capture device's encoder control, with its register lock.
  EncoderControl Encoder() const;
  // 4 "TV" (tuner roles), 2 "VideoIn" (video role 1, audio role 1), 1 "SVideo"
  // (video role 2, audio role 1); other kinds, or no device, change nothing
  // and succeed.
  bool SelectInput(int kind);
  int currentInput() const { return currentInput_; }
  bool SetTvFrequency(int32_t kHz);
  // Property 4; the value is kept as the current format on success.
  bool SetTvEncodeFormat(int32_t value);
  int32_t tvEncodeFormat() const { return tvEncodeFormat_; }
  bool WaitVideoLock();
  // Tries the other TV format when no picture locks, and goes back to the
  // previous one when that fails too. True when a picture locked.
  bool AutoTvEncodeFormat();
  HRESULT SetPictureProperty(int32_t property, int32_t value);
  HRESULT SetAnalogStandard(int32_t standard);

  // --- for the recipes ---
  CaptureGraph& graph() { return graph_; }
  FilterCatalogue& catalogue() { return catalogue_; }
  GraphFilter* capture() const { return capture_; }
  GraphFilter* crossbar() const { return crossbar_; }
  GraphFilter* timeShift() const { return timeShift_; }
  // Creates the time-shift filter when it is missing.
  GraphFilter* EnsureTimeShift();
  GraphFilter* colourConverter() const { return colourConverter_; }
  GraphFilter* stillCapture() const { return stillCapture_; }
  GraphFilter* audioRenderer() const { return audioRenderer_; }
  // Renders the first free output of the still-capture filter: overlay
  // mixer (tried until it fails once), else the mixing renderer, else the
  // AVI decompressor and video renderer.
  bool RenderVideo();

 private:
  void BuildRecipes();
  bool CreateSharedFilters();
  void RemoveRendererChain();
  void AttachSurface();
  // (Re)starts the remote-control poller for the current notify target.
  void StartPoller();
  void Remove(GraphFilter*& filter);
  GraphRecipe* RecipeFor(int mode) const;

  const RecordFormatList& formats_;
  CaptureGraph graph_;
  FilterCatalogue catalogue_;
  GraphFilter* capture_ = nullptr;
  GraphFilter* crossbar_ = nullptr;
  GraphFilter* timeShift_ = nullptr;
  GraphFilter* colourConverter_ = nullptr;
  GraphFilter* stillCapture_ = nullptr;
  GraphFilter* audioRenderer_ = nullptr;
  GraphFilter* overlayMixer_ = nullptr;
  GraphFilter* aviDecompressor_ = nullptr;
  GraphFilter* videoRenderer_ = nullptr;
  GraphFilter* vmr_ = nullptr;
  bool useOverlay_ = true;
  bool allowVmr_ = true;
  bool hardwarePreview_ = true;
  std::vector<std::unique_ptr<GraphRecipe>> recipes_;
  std::map<int, GraphRecipe*> recipeByMode_;
  int currentMode_ = 0;
  std::string recordFileName_;
  std::string recordFolder_;
  WindowHandle videoOwner_ = 0;
  NotifyTarget notify_;
  std::shared_ptr<IVideoSurface> surface_;
  HRESULT lastStartResult_ = S_OK;
  bool hasTuner_ = false;
  std::function<Rect32(WindowHandle)> clientRect_;
  std::function<std::time_t()> now_;
  int currentInput_ = 0;
  int32_t tvEncodeFormat_ = 1;
  std::unique_ptr<RemotePoller> poller_;
};

}  // namespace brisk
