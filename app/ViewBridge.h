/*
 * Declares one adapter that implements seven subsystem interfaces over a single CMervoBoxView, so
 * each subsystem is handed the bridge instead of the view. The view is held by reference and not
 * owned, so the bridge must not outlive it. Besides forwarding, the bridge keeps the last playback
 * read-out, slider value and play check, which the main window reads back through the three
 * accessors when it redraws the playback panel.
 */
#pragma once

#include "channels/ChannelDisplay.h"
#include "media/CommandGuard.h"
#include "media/PlaybackView.h"
#include "media/SnapCommand.h"
#include "record/RecordingView.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ScheduledRecorder.h"

namespace brisk {

// Only a forward declaration: the header needs nothing but a reference to the view, so its full
// definition stays out of this header.
class CMervoBoxView;

// The main view as its subsystems see it: the recording session's view, the
// channel code's display, the timetable's host and recorder. Each call goes to the view's displays,
// dialogs or front end.
class ViewBridge final : public RecordingView,
                         public ChannelDisplay,
                         public ScheduleHost,
                         public ScheduledRecorder,
                         public PlaybackView,
                         public SnapHost,
                         public CommandGuard {
 public:
  // Binds the bridge to the view for its whole life. Explicit, so a view never converts to a
  // bridge by accident.
  explicit ViewBridge(CMervoBoxView& view) : view_(view) {}

  // RecordingView (ShowMessage also serves ChannelDisplay)
  void ShowStatus(int stringId, int ms) override;
  void ShowMessage(int stringId) override;
  void ShowText(const std::string& text) override;
  std::optional<std::string> AskSaveFile(const std::string& initialName,
                                         const std::string& filter) override;
  void LeaveFullScreen() override;
  void ShowRecordIndicator(bool on) override;
  void SetRecordMenus(bool recording) override;
  void RefreshPanel() override;
  void RefreshBrowserVideos() override;

  // ChannelDisplay
  void ShowChannel(const ChannelEntry& channel) override;
  void RefreshChannels() override;
  void SetFavouritesCheck(bool on) override;
  void BeginScan(int total) override;
  void ScanProgress(int percent) override;
  void EndScan() override;

  // ScheduleHost
  bool DeviceReady() const override;
  void ReturnToLive() override;
  void RequestShutdown() override;

  // ScheduledRecorder
  RecordState recordState() const override;
  bool StartScheduledRecording(const ScheduledStart& start) override;
  void StopScheduledRecording() override;

  // PlaybackView (ShowMessage as above)
  bool Confirm(int stringId) override;
  std::string ChooseFileToOpen(const std::string& filters, const std::string& folder) override;
  int viewMode() const override;
  void SetViewMode(int mode) override;
  bool IsRecording() const override;
  void StopRecording() override;
  void StopLivePreview() override;
  void ShowPicture(const std::string& path) override;
  void ShowPlaybackControls() override;
  void SetPlayChecked(bool checked) override;
  void ShowPosition(const std::string& text) override;
  void SetSlider(int value) override;
  VideoArea videoArea() const override;

  // SnapHost (viewMode as above)
  SnapSettings snapSettings() const override;
  bool noDiskSpace() const override;
  bool TakePreviewStill(const std::string& path, bool bmp, int quality) override;
  void SetWaitCursor(bool busy) override;
  // A separate overload from the int version above: SnapHost declares the duration as uint32_t. A
  // call with a plain int argument resolves to the RecordingView one.
  void ShowStatus(int stringId, uint32_t ms) override;
  void StillSaved(const std::string& folder) override;

  // CommandGuard: the view's one command clock
  bool IsRepeatedCommand(uint32_t ms) override;

  // MainWindow::PlaybackChanged reads these three values to redraw the position label, the slider
  // (unless it is being dragged) and the play button's check.
  const std::string& positionText() const { return positionText_; }
  int sliderValue() const { return slider_; }
  bool playChecked() const { return playChecked_; }

 private:
  // A reference rather than a pointer, so a bridge can never exist without a view.
  CMervoBoxView& view_;
  // Starts with the same zero read-out that MainWindow's position label is created with, so the
  // first redraw shows no jump.
  std::string positionText_ = "0:00:00:00";
  int slider_ = 0;
  bool playChecked_ = false;
};

}  // namespace brisk
