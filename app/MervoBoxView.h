#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/ProgramSettings.h"
#include "app/ViewHost.h"
#include "channels/CaptureChannelDevice.h"
#include "channels/TvChannels.h"
#include "device/CaptureController.h"
#include "device/SoundMixer.h"
#include "media/MediaBrowser.h"
#include "media/PlaybackCommands.h"
#include "media/Player.h"
#include "media/SnapCommand.h"
#include "media/StatusMonitor.h"
#include "platform/DiskSource.h"
#include "platform/EventLoop.h"
#include "record/CaptureRecordingDevice.h"
#include "record/DiskMonitor.h"
#include "record/PrefilterInfo.h"
#include "record/RecordFormatList.h"
#include "record/RecordingSession.h"
#include "schedule/MRecObjTable.h"
#include "schedule/ScheduleAlarm.h"
#include "schedule/ScheduleRunner.h"
#include "ui/OnScreenDisplay.h"

namespace brisk {

class ViewBridge;
class RemoteKeys;
class ViewCommands;

// What the main view is given by the program: its loop and front end, the
// two folders, the string table, and the system's disks and mixer.
struct ViewEnvironment {
  EventLoop* loop = nullptr;
  ViewHost* host = nullptr;
  std::string dataFolder;    // settings, channel and timetable files
  std::string moduleFolder;  // the program and its modules ("Brisk.html")
  std::function<std::string(int)> strings;
  DiskSource* disks = nullptr;
  std::unique_ptr<MixerBackend> mixer;  // null: the system's sound cards
};

// The main window's logic: it owns the settings and every subsystem, and
// dispatches commands, remote keys, timers and messages to them. The front
// end draws what it reads here and forwards input; nothing of the program's
// behaviour lives in widgets.
class CMervoBoxView {
 public:
  enum ViewMode { kLive = 2, kPlayback = 3, kPictures = 4 };
  // The view's own timers (on target()).
  enum Timer : uint32_t {
    kPlaybackTimer = 5,
    kControlBarTimer = 20,
    kStatusTimer = 30,
    kUnmuteTimer = 34,
    kNextInputTimer = 35,
    kDigitWaitTimer = 36,
    kDigitDoneTimer = 37,
  };
  // Posted by the device enumerator's listener: wparam 1 arrival, 0 removal.
  static constexpr uint32_t kDeviceChangeMessage = kWmUser + 0x100;

  explicit CMervoBoxView(ViewEnvironment environment);
  ~CMervoBoxView();
  CMervoBoxView(const CMervoBoxView&) = delete;
  CMervoBoxView& operator=(const CMervoBoxView&) = delete;

  // View initialisation, in its order; true when it ran (with or without a
  // device).
  bool Init();
  // The shutdown sequence: timers, recording, device, then every file.
  void Shutdown();

  // Input from the front end.
  void OnCommand(int id);
  void OnRemoteKey(int code);
  void OnDoubleClick(bool insideView);
  void OnMouseActivity();
  void OnRightButton();
  void OnVideoAreaResized(const OsdRect& client, bool minimized);
  // The window's close button: the shutdown sequence, then the frame goes.
  void OnClose();

  // Operations the tables and the bridge call.
  bool SelectInput(int input);
  void SetViewMode(int mode);
  void ToggleFullScreen();
  void SetFullScreen(bool on);
  void ShowStatus(int stringId, int ms);
  void RequestShutdown();
  void ToggleMute();
  void ChangeVolume(int delta);
  void RestartPreview();
  void ReturnToLive();
  void OpenSettings(int captionString);
  void ShowHelp();
  void NextInput();
  void TuneChannelNumber(int number);
  // The browser lists the video folder or the picture folder.
  void ShowBrowserVideos();
  void ShowBrowserPictures();
  bool browserShowsVideos() const { return browserVideos_; }
  // A scan listens to the tuner: the TV input is selected first.
  void PrepareScan();
  // A file to play or show (dropped, opened from a script); false when it
  // cannot be opened.
  bool OpenFile(const std::string& path);
  // The player's position and length in 100 ns units; 0 without a file.
  int64_t playbackPosition() const;
  int64_t playbackDuration() const;

  // State the front end and the automation interface read.
  int viewMode() const { return viewMode_; }
  bool deviceReady() const { return deviceReady_; }
  bool fullScreen() const { return fullScreen_; }
  bool shutdownRequested() const { return shutdownRequested_; }
  bool closed() const { return closed_; }
  int currentInput() const { return settings_.mmSource; }
  const std::vector<int>& inputs() const { return inputs_; }

  EventLoop& loop() { return loop_; }
  ViewHost& host() { return host_; }
  TargetId target() const { return target_; }
  const std::string& dataFolder() const { return dataFolder_; }
  const std::string& moduleFolder() const { return moduleFolder_; }
  std::string String(int id) const { return strings_ ? strings_(id) : std::string(); }
  ProgramSettings& settings() { return settings_; }
  RecordFormatList& formats() { return formats_; }
  PrefilterInfo& prefilter() { return prefilter_; }
  Dialogs& dialogs() { return *dialogs_; }
  OnScreenDisplay& osd() { return *osd_; }
  CommandDebounce& debounce() { return debounce_; }
  CaptureController& capture() { return *controller_; }
  TvChannels& channels() { return *channels_; }
  RecordingSession& session() { return *session_; }
  DiskMonitor& diskMonitor() { return *diskMonitor_; }
  MRecObjTable& timetable() { return timetable_; }
  ScheduleAlarm& alarm() { return *alarm_; }
  ScheduleRunner& scheduleRunner() { return *runner_; }
  SoundMixer& mixer() { return mixer_; }
  VolumeModel& volume() { return *volume_; }
  RemoteKeys& remoteKeys() { return *remoteKeys_; }
  Player& player() { return *player_; }
  PlaybackCommands& playback() { return *playback_; }
  SnapCommand& snap() { return *snap_; }
  ViewBridge& bridge() { return *bridge_; }
  MediaBrowser& browser() { return *browser_; }
  StatusMonitor& status() { return *status_; }
  ViewCommands& commands() { return *commands_; }

 private:
  void HandleMessage(const Message& message);
  void OnTimer(uint32_t id);
  void OpenDevice();
  void CloseDevice();
  void OnDeviceChange(bool arrival);
  void ApplyTvSystemAndInput();
  void UpdateTunerInput();
  void RetuneCurrentChannel();
  void SaveFiles();
  std::string DataFile(const char* name) const { return dataFolder_ + "/" + name; }

  EventLoop& loop_;
  ViewHost& host_;
  std::string dataFolder_;
  std::string moduleFolder_;
  std::function<std::string(int)> strings_;
  DiskSource& disks_;
  TargetId target_ = 0;

  ProgramSettings settings_;
  RecordFormatList formats_;
  PrefilterInfo prefilter_{};
  MRecObjTable timetable_;
  CommandDebounce debounce_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<OnScreenDisplay> osd_;
  std::unique_ptr<ViewBridge> bridge_;
  std::unique_ptr<CaptureController> controller_;
  std::unique_ptr<CaptureChannelDevice> channelDevice_;
  std::unique_ptr<TvChannels> channels_;
  std::unique_ptr<DiskMonitor> diskMonitor_;
  std::unique_ptr<CaptureRecordingDevice> recordingDevice_;
  std::unique_ptr<RecordingSession> session_;
  std::unique_ptr<ScheduleAlarm> alarm_;
  std::unique_ptr<ScheduleRunner> runner_;
  SoundMixer mixer_;
  std::unique_ptr<VolumeModel> volume_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<PlaybackCommands> playback_;
  std::unique_ptr<SnapCommand> snap_;
  std::unique_ptr<MediaBrowser> browser_;
  std::unique_ptr<StatusMonitor> status_;
  std::unique_ptr<RemoteKeys> remoteKeys_;
  std::unique_ptr<ViewCommands> commands_;
  uint64_t deviceListener_ = 0;

  int viewMode_ = kPictures;
  bool deviceReady_ = false;
  bool fullScreen_ = false;
  bool shutdownRequested_ = false;
  bool closed_ = false;
  bool initialised_ = false;
  bool browserVideos_ = true;
  std::vector<int> inputs_ = {1, 2, 4};
};

}  // namespace brisk
