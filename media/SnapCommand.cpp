#include "media/SnapCommand.h"

#include <filesystem>

#include "media/SnapshotFile.h"

namespace brisk {
namespace {

constexpr int kLiveMode = 2;
constexpr int kPlaybackMode = 3;

// Shows the wait cursor for as long as it lives.
class WaitCursor {
 public:
  explicit WaitCursor(SnapHost& host) : host_(host) { host_.SetWaitCursor(true); }
  ~WaitCursor() { host_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  SnapHost& host_;
};

}  // namespace

SnapCommand::SnapCommand(SnapHost& host, PlaybackEngine& player, CommandGuard& guard, Clock& clock)
    : host_(host), player_(player), guard_(guard), clock_(clock) {}

bool SnapCommand::Run() {
  lastPath_.clear();
  if (guard_.IsRepeatedCommand(kGuardMs)) {
    return false;
  }
  WaitCursor wait(host_);
  if (host_.noDiskSpace()) {
    return false;
  }
  const SnapSettings settings = host_.snapSettings();
  if (!MakeSnapshotFolder(settings.folder) || !TakeStill(settings)) {
    return false;
  }
  host_.ShowStatus(kSnapText, kSnapTextMs);
  host_.StillSaved(settings.folder);
  return true;
}

bool SnapCommand::TakeStill(const SnapSettings& settings) {
  const int mode = host_.viewMode();
  const bool live = mode == kLiveMode;
  if (!live && !(mode == kPlaybackMode && player_.isOpen())) {
    return false;
  }
  // The name is claimed first, so a second still in the same second gets
  // a name of its own.
  const std::string path =
      ClaimSnapshotPath(settings.folder, static_cast<std::time_t>(clock_.WallSeconds()),
                        settings.bmp, settings.quality);
  if (path.empty()) {
    return false;
  }
  const bool ok = live ? host_.TakePreviewStill(path, settings.bmp, settings.quality)
                       : Succeeded(player_.Snapshot(path, settings.bmp, settings.quality));
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // no empty file for a still that failed
    return false;
  }
  lastPath_ = path;
  return true;
}

}  // namespace brisk
