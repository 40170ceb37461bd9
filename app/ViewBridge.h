#pragma once

#include "channels/ChannelDisplay.h"
#include "record/RecordingView.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ScheduledRecorder.h"

namespace brisk {

class CMervoBoxView;

// The main view as its subsystems see it: the recording session's view, the
// channel code's display, the timetable's host and recorder. Each call goes to the view's displays,
// dialogs or front end.
class ViewBridge final : public RecordingView,
                         public ChannelDisplay,
                         public ScheduleHost,
                         public ScheduledRecorder {
 public:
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

 private:
  CMervoBoxView& view_;
};

}  // namespace brisk
