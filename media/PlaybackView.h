#pragma once

#include <string>

#include "media/PlaybackEngine.h"

namespace brisk {

// What the play commands need of the main view and its front end: dialogs,
// view state, the playback panel and the video area. The view implements
// it; tests implement it with a script.
class PlaybackView {
 public:
  virtual ~PlaybackView() = default;

  // The view's dialog operations (strings by number).
  virtual void ShowMessage(int stringId) = 0;
  virtual bool Confirm(int stringId) = 0;
  // The open-file dialog with filters, starting in folder; empty on Cancel.
  virtual std::string ChooseFileToOpen(const std::string& filters, const std::string& folder) = 0;

  // View mode: 2 live video, 3 playback, 4 pictures.
  virtual int viewMode() const = 0;
  virtual void SetViewMode(int mode) = 0;
  virtual bool IsRecording() const = 0;
  virtual void StopRecording() = 0;
  // Stops the live preview when it runs.
  virtual void StopLivePreview() = 0;
  // Hands a picture file to the picture viewer.
  virtual void ShowPicture(const std::string& path) = 0;

  // The playback panel: its controls, the Play menu item's check, the
  // "Current position" read-out and the "Play Slider" (0 to 100).
  virtual void ShowPlaybackControls() = 0;
  virtual void SetPlayChecked(bool checked) = 0;
  virtual void ShowPosition(const std::string& text) = 0;
  virtual void SetSlider(int value) = 0;
  virtual VideoArea videoArea() const = 0;
};

}  // namespace brisk
