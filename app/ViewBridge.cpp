/*
 * Adapts the callbacks the subsystems expect onto the main view. Most methods forward to
 * CMervoBoxView, its dialogs, its on-screen display or the front end. For several notifications
 * the bridge sends only a general StateChanged, and the front end then reads the state itself. The
 * playback display values (play check, position text, slider) are stored in the bridge before
 * PlaybackChanged, so the front end reads them after the call.
 */
#include "app/ViewBridge.h"

#include "app/MervoBoxView.h"
#include "media/StillSources.h"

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
  // The video list is refreshed only when the browser currently lists videos and showPic is
  // nonzero. StillSaved does the same for pictures.
  if (view_.browserShowsVideos() && view_.settings().showPic != 0) {
    view_.ShowBrowserVideos();
  }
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
  // Full screen is left before the front end is told that a scan has started.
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
  // The input is selected first, and a channel is tuned only for input 4 with a channel given. The
  // format name is then written into the settings and the file name into the session, so both are
  // in place before StartScheduledRecording runs.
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

bool ViewBridge::Confirm(int stringId) {
  return view_.dialogs().Confirm(stringId);
}

std::string ViewBridge::ChooseFileToOpen(const std::string& filters,
                                         const std::string& /*folder*/) {
  // A cancelled dialog gives an empty string rather than no value.
  return view_.host().AskOpenFile(filters).value_or(std::string());
}

int ViewBridge::viewMode() const {
  return view_.viewMode();
}

void ViewBridge::SetViewMode(int mode) {
  view_.SetViewMode(mode);
}

bool ViewBridge::IsRecording() const {
  return view_.session().IsRecording();
}

void ViewBridge::StopRecording() {
  view_.session().StopByState();
}

void ViewBridge::StopLivePreview() {
  // Without a ready device the capture controller is not touched.
  if (view_.deviceReady()) {
    view_.capture().StopMode();
  }
}

void ViewBridge::ShowPicture(const std::string& path) {
  view_.host().ShowPicture(path);
}

void ViewBridge::ShowPlaybackControls() {
  view_.host().StateChanged();
}

void ViewBridge::SetPlayChecked(bool checked) {
  playChecked_ = checked;
  view_.host().PlaybackChanged();
}

void ViewBridge::ShowPosition(const std::string& text) {
  positionText_ = text;
  view_.host().PlaybackChanged();
}

void ViewBridge::SetSlider(int value) {
  slider_ = value;
  view_.host().PlaybackChanged();
}

VideoArea ViewBridge::videoArea() const {
  return VideoArea{};  // the picture goes to the front end's surface
}

SnapSettings ViewBridge::snapSettings() const {
  const ProgramSettings& s = view_.settings();
  return SnapSettings{s.snapPath, s.snapBmp != 0, s.snapQuality};
}

bool ViewBridge::noDiskSpace() const {
  return view_.settings().noDiskSpace != 0;
}

bool ViewBridge::TakePreviewStill(const std::string& path, bool bmp, int quality) {
  // Short-circuits: without a ready device it returns false and never calls the capture
  // controller.
  return view_.deviceReady() && brisk::TakePreviewStill(view_.capture(), path, bmp, quality);
}

void ViewBridge::SetWaitCursor(bool busy) {
  view_.host().SetWaitCursor(busy);
}

void ViewBridge::ShowStatus(int stringId, uint32_t ms) {
  // This overload takes unsigned durations and casts them to int for the view's ShowStatus.
  view_.ShowStatus(stringId, static_cast<int>(ms));
}

void ViewBridge::StillSaved(const std::string& /*folder*/) {
  if (!view_.browserShowsVideos() && view_.settings().showPic != 0) {
    view_.ShowBrowserPictures();  // the file list reads its folder again
  }
}

// Delegates to the view's single CommandDebounce, so repeat detection is shared with the view's
// other users of debounce().
bool ViewBridge::IsRepeatedCommand(uint32_t ms) {
  return view_.debounce().IsRepeatedCommand(ms);
}

}  // namespace brisk
