#pragma once

#include <cstdint>
#include <string>

#include "media/CommandGuard.h"
#include "media/PlaybackEngine.h"
#include "platform/Clock.h"

namespace brisk {

// The snapshot settings of the moment: the folder, BMP or JPEG, quality.
struct SnapSettings {
  std::string folder;
  bool bmp = false;
  int quality = 90;
};

// What the snap command needs of the main view.
class SnapHost {
 public:
  virtual ~SnapHost() = default;
  virtual SnapSettings snapSettings() const = 0;
  // View mode: 2 live video, 3 playback.
  virtual int viewMode() const = 0;
  // True when the last choice of a recording disk found none with room.
  virtual bool noDiskSpace() const = 0;
  // The live preview's still (TakePreviewStill on the capture controller).
  virtual bool TakePreviewStill(const std::string& path, bool bmp, int quality) = 0;
  virtual void SetWaitCursor(bool busy) = 0;
  // The on-screen status text (string by number) for ms.
  virtual void ShowStatus(int stringId, uint32_t ms) = 0;
  // A still was saved in folder: refresh the file list if it shows it.
  virtual void StillSaved(const std::string& folder) = 0;
};

// The "Snap" command: saves the picture on screen, from the live preview or
// from playback, as a BMP or JPEG file in the snapshot folder, and says
// "Snap" on the screen for 1.5 s when it worked.
class SnapCommand {
 public:
  static constexpr int kCommandId = 4085;
  static constexpr uint32_t kGuardMs = 500;
  static constexpr int kSnapText = 6;  // "Snap"
  static constexpr uint32_t kSnapTextMs = 1500;

  // clock gives the time the file is named after.
  SnapCommand(SnapHost& host, PlaybackEngine& player, CommandGuard& guard, Clock& clock);

  // True when a still was saved; its path is in lastPath().
  bool Run();
  const std::string& lastPath() const { return lastPath_; }

 private:
  bool TakeStill(const SnapSettings& settings);

  SnapHost& host_;
  PlaybackEngine& player_;
  CommandGuard& guard_;
  Clock& clock_;
  std::string lastPath_;
};

}  // namespace brisk
