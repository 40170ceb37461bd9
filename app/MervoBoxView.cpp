/*
 * Builds and wires the main view's parts: capture controller and device wrappers, channels,
 * recording session, schedule alarm and runner, player, volume, browser, status monitor and
 * on-screen display. All of them share one event-loop target, and HandleMessage dispatches its
 * messages. Init loads the data files in order, opens the device and starts the status timer.
 * Shutdown stops timers, recording, playback and scanning, closes the device, and saves the files
 * only if Init got far enough. Input selection, view mode, full screen and volume pass through
 * here and report to the host with StateChanged. Device arrival and removal notices are posted to
 * the loop and handled in OnDeviceChange.
 */
#include "app/MervoBoxView.h"

#include <filesystem>

#include "app/RemoteKeys.h"
#include "app/ViewBridge.h"
#include "app/ViewCommands.h"
#include "device/ChannelScanner.h"
#include "device/PictureControls.h"
#include "device/RemotePoller.h"
#include "graph/DeviceEnumerator.h"
#include "graph/MediaGuids.h"
#include "media/ThumbnailCache.h"
#include "record/PrefilterFile.h"
#include "record/RecordFormatFile.h"
#include "schedule/PlanFile.h"

namespace brisk {
namespace {

constexpr int kNoDeviceString = 2;
constexpr int kSwitchVideoQuestion = 35055;
constexpr int kDeviceRemovedString = 35087;
constexpr int kDeviceChangedString = 35088;
constexpr int kHelpFailedString = 47;
// How long ShowStatus messages stay on screen; the status timer's period is the separate
// kStatusPeriodMs.
constexpr int kStatusMs = 1500;
constexpr uint32_t kStatusPeriodMs = 1000;
constexpr uint32_t kControlBarMs = 2000;

}  // namespace

CMervoBoxView::CMervoBoxView(ViewEnvironment environment)
    : loop_(*environment.loop),
      host_(*environment.host),
      dataFolder_(std::move(environment.dataFolder)),
      moduleFolder_(std::move(environment.moduleFolder)),
      strings_(std::move(environment.strings)),
      disks_(*environment.disks),
      settings_(dataFolder_),
      debounce_(loop_.clock()),
      mixer_(environment.mixer ? std::move(environment.mixer) : MakeAlsaMixerBackend()) {
  // The target is registered before any part is built, because channels_, the player and the
  // playback commands are all given target_.
  target_ = loop_.AddTarget([this](const Message& m) { HandleMessage(m); });
  // The parts are built in dependency order, each after those it holds by reference: controller_
  // before both device wrappers, diskMonitor_ before session_, alarm_ before runner_.
  dialogs_ = std::make_unique<Dialogs>(loop_, host_, strings_);
  osd_ = std::make_unique<OnScreenDisplay>(loop_, strings_);
  osd_->message().SetChangedListener([this] { host_.OsdChanged(); });
  osd_->indicator().SetChangedListener([this] { host_.OsdChanged(); });
  bridge_ = std::make_unique<ViewBridge>(*this);
  controller_ =
      std::make_unique<CaptureController>(formats_, ClassRegistry::Instance(), loop_.clock());
  channelDevice_ = std::make_unique<CaptureChannelDevice>(*controller_, loop_.clock());
  channels_ = std::make_unique<TvChannels>(settings_, dataFolder_, *channelDevice_, *bridge_, loop_,
                                           target_);
  diskMonitor_ = std::make_unique<DiskMonitor>(disks_, loop_);
  recordingDevice_ = std::make_unique<CaptureRecordingDevice>(*controller_, loop_.clock());
  session_ = std::make_unique<RecordingSession>(loop_, settings_, formats_, *recordingDevice_,
                                                *diskMonitor_, *bridge_);
  alarm_ = std::make_unique<ScheduleAlarm>(timetable_, loop_);
  runner_ = std::make_unique<ScheduleRunner>(*alarm_, channels_->list(), *bridge_, *bridge_,
                                             [this](int id) { return dialogs_->Confirm(id); });
  session_->SetScanQuery([this] { return channels_->scan().scanning(); });
  session_->SetScheduleEndHook([this] { runner_->ScheduledRecordingEnded(); });
  volume_ = std::make_unique<VolumeModel>(mixer_);
  player_ = std::make_unique<Player>(ClassRegistry::Instance(), loop_.clock());
  player_->SetNotifyTarget(&loop_, target_);
  player_->SetStillSupport(true);
  playback_ = std::make_unique<PlaybackCommands>(*player_, *bridge_, *bridge_, loop_, target_);
  snap_ = std::make_unique<SnapCommand>(*bridge_, *player_, *bridge_, loop_.clock());
  browser_ = std::make_unique<MediaBrowser>(loop_, host_, PrepareThumbnailFolder(dataFolder_));
  StatusSources sources;
  sources.recordingDisk = [this]() -> std::optional<DiskInfo> {
    const int index = diskMonitor_->watchedIndex();
    // No recording disk when the watched index lies outside the disk list, for example -1.
    if (index < 0 || index >= static_cast<int>(diskMonitor_->disks().size())) {
      return std::nullopt;
    }
    return diskMonitor_->disks()[static_cast<size_t>(index)];
  };
  sources.dayChanged = [this] { return alarm_->CheckDayChange(); };
  status_ = std::make_unique<StatusMonitor>(host_, strings_, std::move(sources));
  remoteKeys_ = std::make_unique<RemoteKeys>(*this);
  commands_ = std::make_unique<ViewCommands>(*this);
  commands_->SetPlaybackHandler([this](int id) {
    // Commands are routed three ways: the snapshot id runs the snap command, 4031 only refreshes
    // the host, and every other id goes to the playback commands.
    if (id == SnapCommand::kCommandId) {
      snap_->Run();
    } else if (id == 4031) {
      // The browser's folder: chosen in the browser panel.
      host_.StateChanged();
    } else {
      playback_->OnCommand(id);
    }
  });
}

CMervoBoxView::~CMervoBoxView() {
  if (deviceListener_ != 0) {
    DeviceEnumerator::Instance().RemoveListener(deviceListener_);
  }
  loop_.RemoveTarget(target_);
}

bool CMervoBoxView::Init() {
  // Settings and files, in their order: formats, timetable, settings, the
  // channel list (with "Current" kept inside it), the channel tables.
  LoadRecordFormats(formats_, dataFolder_);
  LoadSettings(settings_, dataFolder_);
  // The timetable is opened with the view's target; SaveFiles writes it back to the same data
  // file.
  runner_->Open(DataFile(MRecObjTable::kFileName), target_);
  channels_->Load();
  controller_->SetRecordFolder(settings_.recordPath);
  controller_->SetTvEncodeFormat(settings_.tvEncodeFormat);

  // The device is opened only after the settings load; OpenDevice passes recordPath to the
  // controller again only when the device came up.
  OpenDevice();
  // A prefilter that fails to load is replaced by defaults, not left half filled.
  if (!LoadPrefilter(prefilter_, dataFolder_)) {
    prefilter_ = PrefilterInfo{};
  }
  // The inputs list depends on whether the opened device has a tuner, so it is built after
  // OpenDevice.
  UpdateTunerInput();
  loop_.SetTimer(target_, kStatusTimer, kStatusPeriodMs);
  session_->SetUpDiskMonitor();
  // A first Tick right away, so the status does not wait a full period.
  status_->Tick();
  if (settings_.showPic != 0) {
    ShowBrowserVideos();
  }
  // Notices come on another thread, possibly just after the listener was
  // removed: the listener holds only the loop (which outlives the view) and
  // the target, and posts.
  deviceListener_ = DeviceEnumerator::Instance().AddListener(
      [loop = &loop_, target = target_](DeviceEnumerator::Change change, const DeviceMoniker&) {
        // The change travels as wparam: 1 for arrival, 0 for removal.
        loop->Post(target, kDeviceChangeMessage, change == DeviceEnumerator::Change::kArrival);
      });
  // Set before the device-dependent steps, so Shutdown saves the files even when no device is
  // present.
  initialised_ = true;
  host_.StateChanged();
  // Without a device Init still succeeds: no live mode and no plan are started.
  if (!deviceReady_) {
    return true;
  }
  SetViewMode(kLive);
  // When no plan starts, the stored TV system and input are applied instead.
  if (!runner_->StartFromPlan(DataFile(PlanFile::kFileName))) {
    ApplyTvSystemAndInput();
  }
  return true;
}

void CMervoBoxView::OpenDevice() {
  // Controller notices go to this view's target through the loop.
  controller_->SetWindows(0, NotifyTarget{&loop_, target_, 0});
  deviceReady_ = controller_->Init();
  if (deviceReady_) {
    controller_->SetRecordFolder(settings_.recordPath);
  }
}

void CMervoBoxView::CloseDevice() {
  // The scanner works on the device's tuner: it stops and lets go first.
  if (channels_->scan().scanning()) {
    channels_->scan().Stop();
  }
  channelDevice_->StopScanner();
  // The notify target is cleared before Shutdown, so the controller posts nothing while shutting
  // down.
  controller_->SetWindows(0, NotifyTarget{});
  controller_->Shutdown();
  deviceReady_ = false;
}

void CMervoBoxView::UpdateTunerInput() {
  // Inputs 1 and 2 are always listed and 4 only with a tuner. NextInput cycles through this list,
  // so it is never empty.
  inputs_ = {1, 2};
  if (deviceReady_ && controller_->hasTuner()) {
    inputs_.push_back(4);
  }
}

void CMervoBoxView::ApplyTvSystemAndInput() {
  // The encoder's TV system: the other one when it is refused, else back.
  if (!controller_->SetTvEncodeFormat(settings_.tvEncodeFormat)) {
    // 1 gives 0 and any other value gives 1. If stored 0 is refused and 1 is refused too, 0 is set
    // on the controller again and the setting stays 0.
    const int other = settings_.tvEncodeFormat == 1 ? 0 : 1;
    if (controller_->SetTvEncodeFormat(other)) {
      settings_.tvEncodeFormat = other;
    } else {
      controller_->SetTvEncodeFormat(settings_.tvEncodeFormat);
    }
  }
  // Input 4 without a tuner falls back to 2 and is stored that way.
  if (settings_.mmSource == 4 && !controller_->hasTuner()) {
    settings_.mmSource = 2;
  }
  SelectInput(settings_.mmSource);
}

bool CMervoBoxView::SelectInput(int input) {
  // While recording, a refusal returns false and leaves the input alone. Since Confirm answers OK
  // after 5 s, an unattended switch stops the recording.
  if (session_->IsRecording()) {
    if (!dialogs_->Confirm(kSwitchVideoQuestion)) {
      return false;
    }
    session_->StopByState();
  }
  // mmSource is stored only when the controller accepted the input, and input 4 also retunes the
  // current channel.
  bool ok = deviceReady_ && controller_->SelectInput(input);
  if (ok) {
    settings_.mmSource = input;
    if (input == 4) {
      RetuneCurrentChannel();
    }
    SetViewMode(kLive);
    // Mode 1 is started only when it is not already running.
    ok = controller_->currentMode() == 1 || controller_->StartModeById(1);
  }
  if (!ok) {
    // Any failure, including no device, shows string kNoDeviceString for kStatusMs.
    ShowStatus(kNoDeviceString, kStatusMs);
  }
  host_.StateChanged();
  return ok;
}

void CMervoBoxView::RetuneCurrentChannel() {
  ChannelSelection& selection = channels_->selection();
  const int p = selection.current();
  // The same bounds check as ViewState: no tuning when no channel is selected.
  if (p >= 0 && p < static_cast<int>(selection.shown().size())) {
    selection.TuneTo(channels_->list().at(selection.shown()[static_cast<size_t>(p)]));
  }
}

void CMervoBoxView::ShowBrowserVideos() {
  const std::string& folder =
      settings_.videoDirectory.empty() ? settings_.recordPath : settings_.videoDirectory;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  browserVideos_ = true;
  browser_->ShowVideos(folder, "");
}

void CMervoBoxView::ShowBrowserPictures() {
  const std::string& folder =
      settings_.picDirectory.empty() ? settings_.snapPath : settings_.picDirectory;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  browserVideos_ = false;
  browser_->ShowPictures(folder, "");
}

void CMervoBoxView::PrepareScan() {
  // The lock the scan reads is the picture decoder's: on another input it
  // would report that input's signal at every frequency.
  if (deviceReady_ && controller_->hasTuner() && settings_.mmSource != 4) {
    SelectInput(4);
  }
}

void CMervoBoxView::NextInput() {
  auto it = std::find(inputs_.begin(), inputs_.end(), settings_.mmSource);
  // With inputs {1, 2, 4} and mmSource 4, the index is 2, next is 3, and 3 % 3 selects input 1. A
  // source not in the list selects the first entry.
  const size_t next = it == inputs_.end() ? 0 : (static_cast<size_t>(it - inputs_.begin()) + 1);
  SelectInput(inputs_[next % inputs_.size()]);
}

void CMervoBoxView::TuneChannelNumber(int number) {
  channels_->selection().SelectShown(number);
  host_.StateChanged();
}

bool CMervoBoxView::OpenFile(const std::string& path) {
  return playback_->OpenFile(path);
}

int64_t CMervoBoxView::playbackPosition() const {
  return player_->isOpen() ? player_->GetPosition() : 0;
}

int64_t CMervoBoxView::playbackDuration() const {
  return player_->isOpen() ? player_->GetDuration() : 0;
}

void CMervoBoxView::SetViewMode(int mode) {
  // An unchanged mode neither writes the setting nor calls StateChanged.
  if (mode == viewMode_) {
    return;
  }
  viewMode_ = mode;
  settings_.controlManagerType = mode;
  host_.StateChanged();
}

void CMervoBoxView::ToggleFullScreen() {
  SetFullScreen(!fullScreen_);
}

void CMervoBoxView::SetFullScreen(bool on) {
  if (on == fullScreen_) {
    return;
  }
  fullScreen_ = on;
  // Any pending control-bar hide is dropped when the screen mode changes.
  loop_.KillTimer(target_, kControlBarTimer);
  host_.SetFullScreen(on);
}

void CMervoBoxView::ShowStatus(int stringId, int ms) {
  osd_->ShowMessage(stringId, static_cast<uint32_t>(ms));
}

void CMervoBoxView::RequestShutdown() {
  // The flag is set before OnClose so Exit can read it from the view.
  shutdownRequested_ = true;
  OnClose();
}

void CMervoBoxView::ToggleMute() {
  volume_->SetMuted(!volume_->Muted());
  host_.StateChanged();
}

void CMervoBoxView::ChangeVolume(int delta) {
  const int64_t position = volume_->SliderPosition();
  if (position < 0) {
    return;  // no mixer
  }
  // The slider runs the other way: louder is a smaller position.
  const int64_t volume = std::clamp<int64_t>(0xFFFF - position + delta, 0, 0xFFFF);
  volume_->SetSliderPosition(static_cast<uint32_t>(0xFFFF - volume));
  host_.StateChanged();
}

void CMervoBoxView::RestartPreview() {
  if (deviceReady_) {
    controller_->StartModeById(1);
  }
}

void CMervoBoxView::ReturnToLive() {
  // While recording, preview and mode stay as they are, but the host is still refreshed.
  if (deviceReady_ && !session_->IsRecording()) {
    RestartPreview();
    SetViewMode(kLive);
  }
  host_.StateChanged();
}

void CMervoBoxView::OpenSettings(int captionString) {
  host_.OpenSettings(String(captionString));
}

void CMervoBoxView::ShowHelp() {
  const std::string guide = moduleFolder_ + "/Brisk.html";
  std::error_code error;
  // A missing guide and a desktop that will not open it both give the same message.
  if (!std::filesystem::exists(guide, error) || !host_.OpenWithDesktop(guide)) {
    dialogs_->ShowMessage(kHelpFailedString);
  }
}

void CMervoBoxView::OnCommand(int id) {
  commands_->Run(id);
}

void CMervoBoxView::OnRemoteKey(int code) {
  remoteKeys_->OnKey(code);
}

void CMervoBoxView::OnDoubleClick(bool insideView) {
  // A double click anywhere leaves full screen, but enters it only inside the video area.
  if (fullScreen_) {
    SetFullScreen(false);
  } else if (insideView) {
    SetFullScreen(true);
  }
}

void CMervoBoxView::OnMouseActivity() {
  if (fullScreen_) {
    host_.ShowControlBar(true);
    loop_.SetTimer(target_, kControlBarTimer, kControlBarMs);
  }
}

void CMervoBoxView::OnRightButton() {
  static const char* const kMenus[] = {"Mpeg2 Menu", "Play Menu", "Play Menu"};
  // Live mode on input 4 gets the "TV" menu. Otherwise the mode indexes kMenus relative to kLive,
  // and other modes get no menu.
  if (viewMode_ == kLive && currentInput() == 4) {
    host_.PopupMenu("TV");
  } else if (viewMode_ >= kLive && viewMode_ <= kPictures) {
    host_.PopupMenu(kMenus[viewMode_ - kLive]);
  }
}

void CMervoBoxView::OnVideoAreaResized(const OsdRect& client, bool minimized) {
  osd_->SetOwnerArea(client, minimized);
}

void CMervoBoxView::OnClose() {
  // A second close does nothing, so the frame is closed once.
  if (closed_) {
    return;
  }
  Shutdown();
  host_.CloseFrame();
}

void CMervoBoxView::Shutdown() {
  if (closed_) {
    return;
  }
  // closed_ is set first, so HandleMessage ignores messages posted during the sequence and a
  // nested OnClose returns at once.
  closed_ = true;
  for (uint32_t id : {kPlaybackTimer, kStatusTimer, kControlBarTimer, kUnmuteTimer}) {
    loop_.KillTimer(target_, id);
  }
  // Recording stops before the player and the device are closed.
  if (session_->IsRecording()) {
    session_->StopByState();
  }
  player_->Close();
  if (channels_->scan().scanning()) {
    channels_->scan().Stop();
  }
  if (deviceListener_ != 0) {
    DeviceEnumerator::Instance().RemoveListener(deviceListener_);
    deviceListener_ = 0;
  }
  CloseDevice();
  // Only an Init that reached the end of loading saves, so an early failed start does not
  // overwrite the files with defaults.
  if (initialised_) {
    SaveFiles();
  }
}

void CMervoBoxView::SaveFiles() {
  SavePrefilter(prefilter_, dataFolder_);
  SaveRecordFormats(formats_, dataFolder_);
  timetable_.Save(DataFile(MRecObjTable::kFileName));
  SaveSettings(settings_, dataFolder_);
  channels_->SaveChannels();
}

void CMervoBoxView::HandleMessage(const Message& message) {
  if (closed_) {
    return;  // after the shutdown sequence nothing more happens here
  }
  if (message.message == kWmTimer) {
    OnTimer(static_cast<uint32_t>(message.wparam));
  } else if (message.message == kRemoteKeyMessage) {
    OnRemoteKey(static_cast<int>(message.wparam));
  } else if (message.message == kDeviceChangeMessage) {
    OnDeviceChange(message.wparam != 0);
  } else if (message.message == Player::kTrickEndMessage) {
    playback_->OnTrickEnd();
  } else if (message.message == Player::kGraphEventMessage) {
    playback_->OnGraphEvent();
  } else if (runner_->HandleMessage(message)) {
  } else if (channels_->HandleMessage(message)) {
    // The end of a scan unmutes the sound.
    if (message.message == kScanEndMessage) {
      volume_->SetMuted(false);
    }
  }
}

void CMervoBoxView::OnTimer(uint32_t id) {
  switch (id) {
    case kPlaybackTimer:
      playback_->OnPositionTimer();
      break;
    case kStatusTimer:
      diskMonitor_->Refresh();
      status_->Tick();
      host_.StateChanged();
      break;
    case kControlBarTimer:
      // The control-bar and unmute timers are one-shot: each is killed when it fires.
      loop_.KillTimer(target_, kControlBarTimer);
      host_.ShowControlBar(false);
      break;
    case kUnmuteTimer:
      loop_.KillTimer(target_, kUnmuteTimer);
      volume_->SetMuted(false);
      break;
    case kNextInputTimer: {
      // The fixed cycle 1, 2, 4 (after 4 comes 1).
      const int next = settings_.mmSource == 1 ? 2 : settings_.mmSource == 2 ? 4 : 1;
      SelectInput(next);
      break;
    }
    case kDigitWaitTimer:
    case kDigitDoneTimer:
      remoteKeys_->OnDigitTimer();
      break;
    default:
      break;
  }
}

void CMervoBoxView::OnDeviceChange(bool arrival) {
  if (closed_) {
    return;
  }
  if (arrival) {
    // Presence differs from what the view believes: build the device again.
    if (deviceReady_) {
      return;
    }
    CloseDevice();
    OpenDevice();
    UpdateTunerInput();
    if (deviceReady_) {
      // The same fallback as ApplyTvSystemAndInput: a stored 4 without a tuner selects 2.
      SelectInput(settings_.mmSource == 4 && !controller_->hasTuner() ? 2 : settings_.mmSource);
    }
    host_.StateChanged();
    dialogs_->ShowMessage(kDeviceChangedString);
    return;
  }
  // A removal when no device is open is ignored.
  if (!deviceReady_) {
    return;
  }
  // The recording stops before the device closes, then the view switches to playback mode.
  if (session_->IsRecording()) {
    session_->StopByState();
  }
  CloseDevice();
  UpdateTunerInput();
  SetViewMode(kPlayback);
  host_.StateChanged();
  dialogs_->ShowMessage(kDeviceRemovedString);
}

}  // namespace brisk
