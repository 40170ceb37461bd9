/*
 * Turns play-menu commands, timer ticks, graph events and slider moves into calls on the
 * PlaybackEngine and updates to the PlaybackView. OpenFile loads a file and ends by calling Play.
 * Play, ChangeRate and Stop start or kill the position timer, whose ticks go to ShowPositionOf
 * unless the slider is held. path_ is set only after a successful open, and rate_, backward_ and
 * sliderHeld_ carry trick play and dragging between calls.
 */
#include "media/PlaybackCommands.h"

#include <algorithm>
#include <filesystem>

#include "graph/Interfaces.h"
#include "media/MediaFileKind.h"
#include "media/PlayPosition.h"

namespace brisk {

PlaybackCommands::PlaybackCommands(PlaybackEngine& player, PlaybackView& view, CommandGuard& guard,
                                   EventLoop& loop, TargetId target)
    : player_(player), view_(view), guard_(guard), loop_(loop), target_(target) {}

bool PlaybackCommands::OnCommand(int id) {
  switch (id) {
    case kPlay:
      Play();
      return true;
    case kPause:
      Pause();
      return true;
    case kStop:
      Stop();
      return true;
    case kSlowBack:
      ChangeRate(false, true);
      return true;
    case kFastBack:
      ChangeRate(true, true);
      return true;
    case kFastForward:
      ChangeRate(true, false);
      return true;
    case kSlowForward:
      ChangeRate(false, false);
      return true;
    case kStepBack:
      Step(true);
      return true;
    case kStepForward:
      Step(false);
      return true;
    default:
      return false;
  }
}

void PlaybackCommands::Play() {
  // With no file loaded, or outside playback mode, Play means open. The dialog starts in the last
  // folder used, and a cancelled dialog changes nothing.
  if (path_.empty() || view_.viewMode() != kPlaybackMode) {
    const std::string chosen = view_.ChooseFileToOpen(kOpenFilters, lastFolder_);
    if (!chosen.empty()) {
      OpenFile(chosen);
    }
    return;
  }
  view_.ShowPlaybackControls();
  // Normal play resets trick play to forward at rate 1 before running.
  rate_ = 1.0;
  backward_ = false;
  player_.Run();
  player_.ShowVideo(true);
  StartPositionTimer();
  view_.SetPlayChecked(true);
}

void PlaybackCommands::Pause() {
  player_.Pause();
  loop_.KillTimer(target_, kPositionTimer);
  view_.SetPlayChecked(false);
}

void PlaybackCommands::Stop() {
  player_.Stop();
  rate_ = 1.0;
  // Stop also rewinds the player to 0 and resets the read-out and slider to match.
  player_.Seek(0);
  loop_.KillTimer(target_, kPositionTimer);
  ShowPositionOf(0);
  view_.SetPlayChecked(false);
}

void PlaybackCommands::ChangeRate(bool faster, bool backward) {
  // The guard is asked first; with no file loaded the command does nothing and rate_ stays as it
  // was.
  if (guard_.IsRepeatedCommand(kGuardMs) || path_.empty()) {
    return;
  }
  // From rate 1, faster goes to 2, 4, 8 and then stays at 8; slower goes to 0.5, 0.25, 0.125 and
  // stays there. Switching direction keeps the current rate.
  rate_ = faster ? std::min(rate_ * 2, kMaxRate) : std::max(rate_ / 2, kMinRate);
  backward_ = backward;
  player_.SetTrick(rate_, backward_);
  StartPositionTimer();
}

void PlaybackCommands::Step(bool backward) {
  player_.Step(backward);
}

void PlaybackCommands::OnPositionTimer() {
  if (!sliderHeld_) {
    // While the slider is held, the read-out is left alone so it does not fight the drag.
    ShowPositionOf(player_.GetPosition());
  }
}

void PlaybackCommands::OnTrickEnd() {
  Stop();
}

void PlaybackCommands::OnGraphEvent() {
  bool ended = false;
  int32_t code = 0;
  // All queued events are drained first, so several end codes in one batch lead to a single Stop.
  while (player_.NextEvent(&code)) {
    // An error abort ends playback as well: the graph has stopped streaming.
    ended = ended || code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT ||
            code == EC_STREAM_ERROR_STOPPED;
  }
  if (ended) {
    Stop();
  }
}

void PlaybackCommands::OnSlider(int value, bool released) {
  if (!released) {
    sliderHeld_ = true;
    return;
  }
  // Value 50 of a 1,200,000,000 duration seeks to 600,000,000; with no file, duration_ is 0 and
  // the seek goes to 0.
  player_.Seek(SliderSeekTarget(value, duration_));
  sliderHeld_ = false;
}

bool PlaybackCommands::OpenFile(const std::string& path) {
  std::error_code error;
  // Any filesystem error counts as a missing file.
  if (!std::filesystem::is_regular_file(path, error)) {
    view_.ShowMessage(kFileMissingText);
    return false;
  }
  // An active recording is stopped only if the user agrees; declining aborts the open.
  if (view_.IsRecording()) {
    if (!view_.Confirm(kStopRecordingText)) {
      return false;
    }
    view_.StopRecording();
  }
  // Remembered before the kind is checked, so the next open dialog starts here even after a
  // refused file.
  lastFolder_ = std::filesystem::path(path).parent_path().string();
  const FileCategory category = FileCategoryOf(path);
  // Pictures go to the viewer and leave any playback untouched.
  if (category == FileCategory::kPicture) {
    view_.ShowPicture(path);
    return true;
  }
  if (category == FileCategory::kUnknown) {
    return false;
  }
  // Live preview, or an open file, is stopped before the mode switch and the new open.
  if (view_.viewMode() == kLiveMode) {
    view_.StopLivePreview();
  } else if (player_.isOpen()) {
    Stop();
  }
  view_.SetViewMode(kPlaybackMode);
  // Cleared before Open, so a failed open leaves no stale file or duration behind.
  path_.clear();
  duration_ = 0;
  if (Failed(player_.Open(path))) {
    player_.Close();
    return false;
  }
  player_.AttachVideo(view_.videoArea());
  duration_ = player_.GetDuration();
  player_.Seek(0);
  path_ = path;
  ShowPositionOf(0);
  // path_ is set and playback mode has been requested, so Play takes its playing branch here.
  Play();
  return true;
}

void PlaybackCommands::ShowPositionOf(int64_t position) {
  // Without a duration, the read-out and slider are left as they are.
  if (duration_ <= 0) {
    return;
  }
  view_.ShowPosition(FormatPlayPosition(position));
  view_.SetSlider(SliderValueOf(position, duration_));
}

void PlaybackCommands::StartPositionTimer() {
  loop_.SetTimer(target_, kPositionTimer, kPositionPeriodMs);
}

}  // namespace brisk
