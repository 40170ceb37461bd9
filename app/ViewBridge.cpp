#include "app/ViewBridge.h"

#include "app/MervoBoxView.h"

namespace brisk {

void ViewBridge::ShowStatus(int stringId, int ms) {
  view_.ShowStatus(stringId, ms);
}

void ViewBridge::ShowMessage(int stringId) {
  view_.dialogs().ShowMessage(stringId);
}

void ViewBridge::ShowText(const std::string& text) {
  view_.dialogs().ShowMessageText(text);
}

std::optional<std::string> ViewBridge::AskSaveFile(const std::string& initialName,
                                                   const std::string& filter) {
  return view_.host().AskSaveFile(initialName, filter);
}

void ViewBridge::LeaveFullScreen() {
  view_.SetFullScreen(false);
}

void ViewBridge::ShowRecordIndicator(bool on) {
  view_.osd().ShowIndicator(on);
}

void ViewBridge::SetRecordMenus(bool /*recording*/) {
  view_.host().StateChanged();  // the menus read the recording state
}

void ViewBridge::RefreshPanel() {
  view_.host().StateChanged();
}

void ViewBridge::RefreshBrowserVideos() {
  view_.host().StateChanged();
}

void ViewBridge::ShowChannel(const ChannelEntry& channel) {
  view_.host().ShowChannel(channel);
}

void ViewBridge::RefreshChannels() {
  view_.host().StateChanged();
}

void ViewBridge::SetFavouritesCheck(bool /*on*/) {
  view_.host().StateChanged();  // the "Favor" check follows the setting
}

void ViewBridge::BeginScan(int total) {
  view_.SetFullScreen(false);
  view_.host().ScanStarted(total);
}

void ViewBridge::ScanProgress(int percent) {
  view_.host().ScanProgress(percent);
}

void ViewBridge::EndScan() {
  view_.host().ScanEnded();
  view_.host().StateChanged();
}

bool ViewBridge::DeviceReady() const {
  return view_.deviceReady();
}

void ViewBridge::ReturnToLive() {
  view_.ReturnToLive();
}

void ViewBridge::RequestShutdown() {
  view_.RequestShutdown();
}

RecordState ViewBridge::recordState() const {
  return static_cast<RecordState>(view_.session().recordState());
}

bool ViewBridge::StartScheduledRecording(const ScheduledStart& start) {
  view_.SelectInput(start.input);
  if (start.input == 4 && start.channel) {
    view_.channels().selection().TuneTo(*start.channel);
  }
  view_.settings().recordFormat = start.formatName;
  view_.session().SetCurrentFileName(start.fileName);
  return view_.session().StartScheduledRecording();
}

void ViewBridge::StopScheduledRecording() {
  view_.session().StopScheduledRecording();
}

}  // namespace brisk
