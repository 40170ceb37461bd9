/*
 * Runs one recording from start to finished file. StartRecording and StopRecording do the shared
 * work, and the manual, scheduled and button paths wrap them and set state_. StopRecording always
 * resets state_ to idle, so callers that carry on save it first. While capturing, two loop timers
 * drive OnClock, which enforces the maximum length, and OnWatch, which turns device faults and a
 * file that stops growing into OnFault. Disk-low messages and disk-full faults go through
 * SwitchDisk or SwitchAfterDiskFull to MoveToDisk, which points the record path at another disk
 * and continues there through NextFile.
 */
#include "record/RecordingSession.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>

#include "device/RecordFileName.h"
#include "platform/DebugLog.h"
#include "record/RecordFileMove.h"
#include "record/RecordStrings.h"

namespace brisk {
namespace {

// Both paths pass through NormaliseRoot, then are compared character by character after tolower;
// paths of different length after that never match.
bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  const std::string x = NormaliseRoot(a);
  const std::string y = NormaliseRoot(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
    return std::tolower(static_cast<unsigned char>(p)) ==
           std::tolower(static_cast<unsigned char>(q));
  });
}

// Claims path for a recording that goes on on another disk: its folder is
// made, and a file already there (another recording) is never reused.
std::string ClaimFile(const std::string& path) {
  // A folder that cannot be made is not reported; when CreateUniqueFile answers empty, the path as
  // asked is used.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const std::string claimed = CreateUniqueFile(path);
  return claimed.empty() ? path : claimed;
}

}  // namespace

// Examples: "/rec/a.mpg" gives "a.mpg"; "a.mpg" has no slash but a dot after its first character,
// so it comes back whole; ".mpg" and an empty name give an empty string, which NextFile takes as
// no name to keep.
std::string RecordFileNamePart(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    return name.substr(slash + 1);
  }
  return name.find('.', 1) != std::string::npos ? name : std::string();
}

RecordingSession::RecordingSession(EventLoop& loop, ProgramSettings& settings,
                                   const RecordFormatList& formats, RecordingDevice& device,
                                   DiskMonitor& disks, RecordingView& view)
    : loop_(loop),
      settings_(settings),
      formats_(formats),
      device_(device),
      disks_(disks),
      view_(view),
      log_(AppendToDebugLog) {
  // Every message the loop delivers to this target goes to HandleMessage; the timers and the disk
  // monitor address the session by this id.
  self_ = loop_.AddTarget([this](const Message& m) { HandleMessage(m); });
  device_.SetRecordDirectory(settings_.recordPath);
}

RecordingSession::~RecordingSession() {
  loop_.RemoveTarget(self_);
}

void RecordingSession::SetUpDiskMonitor() {
  disks_.SetUp(self_, settings_.recordPath, settings_.reservedSpace);
}

void RecordingSession::SetRecordPath(const std::string& path) {
  settings_.recordPath = path;
  device_.SetRecordDirectory(path);
}

void RecordingSession::HandleMessage(const Message& m) {
  // Timer ids tell the two timers apart; messages other than these three kinds are ignored.
  if (m.message == kWmTimer && m.wparam == kClockTimer) {
    OnClock();
  } else if (m.message == kWmTimer && m.wparam == kWatchTimer) {
    OnWatch();
  } else if (m.message == kWmDiskLow) {
    OnDiskLow(static_cast<int>(m.wparam));
  }
}

void RecordingSession::Log(const std::string& text) {
  // The stamp is the loop's wall clock in local time, as date, an underscore and time of day; with
  // no sink set the line is dropped.
  const std::time_t now = static_cast<std::time_t>(loop_.clock().WallSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  if (log_) {
    log_(std::string(stamp) + " " + text);
  }
}

bool RecordingSession::StartRecording() {
  if (scanning_ && scanning_()) {
    return false;
  }
  const RecordFormat* format = formats_.FindRecordFormat(settings_.recordFormat);
  if (format == nullptr || !device_.IsReady()) {
    return false;
  }
  view_.LeaveFullScreen();
  elapsed_ = 0;
  CaptureStart start;
  if (format->FormatKind == kKindPreview) {
    // The live preview writes no file: starting it would only look like a
    // recording.
    start.problem = "\"" + format->FormatName + "\" is the live preview and records nothing";
  } else {
    // An empty currentFileName_ lets the device name the file; the name it used comes back in
    // start.fileName.
    start = device_.StartCapture(*format, currentFileName_);
    if (!start.ok) {
      device_.StartPreview();  // the start stopped the live picture
    }
  }
  // The log names the record folder when no file name was chosen yet.
  if (!start.ok) {
    Log("Record Failed: " + (currentFileName_.empty() ? settings_.recordPath : currentFileName_) +
        ": " + start.problem);
    view_.ShowStatus(kStrRecordFailed, kStartFailedStatusMs);
    return false;
  }
  currentFileName_ = start.fileName;
  capturing_ = true;
  // -1 makes the first size the watch reads, even 0, count as growth.
  lastBytes_ = -1;
  lastGrowthMs_ = loop_.clock().MonotonicMs();
  loop_.SetTimer(self_, kClockTimer, kClockPeriodMs);
  loop_.SetTimer(self_, kWatchTimer, kWatchPeriodMs);
  view_.ShowRecordIndicator(true);
  view_.SetRecordMenus(true);
  return true;
}

void RecordingSession::StopRecording() {
  view_.LeaveFullScreen();
  device_.StopCapture();
  capturing_ = false;
  elapsed_ = 0;
  loop_.KillTimer(self_, kClockTimer);
  loop_.KillTimer(self_, kWatchTimer);
  view_.ShowRecordIndicator(false);
  view_.SetRecordMenus(false);
  state_ = kIdle;
  // The browser is reread only when it shows the folder just recorded into, compared without
  // regard to case.
  if (SamePathIgnoringCase(settings_.recordPath, settings_.videoDirectory)) {
    view_.RefreshBrowserVideos();
  }
}

std::string RecordingSession::DialogFilter() const {
  // The kind of the format that will record, so the name gets its type.
  const RecordFormat* format = formats_.FindRecordFormat(settings_.recordFormat);
  // When the setting names no known format, currentFormatKind_ decides; any kind but AVI gets the
  // mpg filter.
  const int32_t kind = format != nullptr ? format->FormatKind : currentFormatKind_;
  return kind == kKindAvi ? "avi file(*.avi)|*.avi||" : "mpg file(*.mpg)|*.mpg||";
}

void RecordingSession::StartManualRecording() {
  const std::string last = currentFileName_;
  currentFileName_.clear();
  // Mode 1 asks for the name before recording, offering the last one; cancelling leaves it empty
  // so the device picks one. Mode 2 asks after the stop instead.
  if (settings_.recordRecMode == 1) {
    if (auto chosen = view_.AskSaveFile(last, DialogFilter())) {
      currentFileName_ = *chosen;
    }
  }
  if (StartRecording()) {
    state_ = kManual;
  }
  view_.RefreshPanel();
}

void RecordingSession::StopManualRecording() {
  const std::string finished = currentFileName_;
  StopRecording();
  std::error_code error;
  // Only mode 2 asks afterwards, and only for a file that exists.
  if (settings_.recordRecMode != 2 || finished.empty() ||
      !std::filesystem::is_regular_file(finished, error)) {
    return;
  }
  const auto chosen = view_.AskSaveFile(finished, DialogFilter());
  if (!chosen || chosen->empty() || *chosen == finished) {
    return;
  }
  std::string problem;
  // On success currentFileName_ follows the file, so the next dialog offers the new name; on
  // failure the file stays and the person is told.
  if (MoveRecordFile(finished, *chosen, &problem)) {
    currentFileName_ = *chosen;
    return;
  }
  Log("Rename Failed: " + problem);
  view_.ShowText("The recording stays at " + finished + ": " + problem);
}

bool RecordingSession::StartScheduledRecording() {
  const bool started = StartRecording();
  if (started) {
    state_ = kScheduled;
  }
  view_.RefreshPanel();
  return started;
}

void RecordingSession::StopScheduledRecording() {
  StopRecording();
  if (scheduleEnded_) {
    scheduleEnded_();
  }
}

void RecordingSession::StopByState() {
  if (state_ == kManual) {
    StopManualRecording();
  } else if (state_ == kScheduled) {
    StopScheduledRecording();
  }
}

void RecordingSession::RecordToggle() {
  if (state_ == kIdle) {
    StartManualRecording();
    return;
  }
  StopAsButton();
}

void RecordingSession::StopAsButton() {
  // Idle but still capturing must be stopped too; the live picture returns either way.
  if (state_ == kIdle) {
    StopRecording();
  } else {
    StopByState();
  }
  device_.StartPreview();
  view_.RefreshPanel();
}

void RecordingSession::OnClock() {
  // Each tick adds 2 because the clock fires every 2000 ms. With maxLength 30 the limit is 1800
  // seconds, reached on the 900th tick; maxStop then chooses between stopping and the next file.
  elapsed_ += 2;
  // A length of 0 or less (a damaged settings file) sets no limit.
  const int64_t limit = static_cast<int64_t>(settings_.maxLength) * 60;
  if (settings_.maxLength <= 0 || elapsed_ < limit) {
    return;
  }
  if (settings_.maxStop != 0) {
    StopAsButton();
  } else {
    NextFile(NextFileReason::kLength);
  }
}

void RecordingSession::NextFile(NextFileReason reason) {
  if (state_ != kManual && state_ != kScheduled) {
    return;
  }
  // StopRecording sets state_ to idle, so the state is saved here and written back after the
  // restart.
  const int state = state_;
  const std::string part = RecordFileNamePart(currentFileName_);
  StopRecording();
  currentFileName_.clear();
  bool claimed = false;
  // A disk switch keeps the old name part on the new record path and claims it there; a length
  // split leaves the name empty for an automatic one.
  if (reason == NextFileReason::kDiskSwitch && !part.empty()) {
    currentFileName_ = ClaimFile(JoinPath(settings_.recordPath, part));
    claimed = true;
  }
  // If the continued recording fails to start, an empty file at the claimed name is removed; a
  // file holding data is kept.
  if (!StartRecording() && claimed) {
    std::error_code error;
    if (std::filesystem::file_size(currentFileName_, error) == 0 && !error) {
      std::filesystem::remove(currentFileName_, error);
    }
  }
  state_ = state;
  view_.RefreshPanel();
}

void RecordingSession::OnDiskLow(int diskIndex) {
  if (diskIndex != disks_.watchedIndex()) {
    return;  // about a disk no longer watched: already handled
  }
  if (settings_.noSpaceStop == 0) {
    SwitchDisk(diskIndex);
    return;
  }
  // "Stop" on "Not Enough Space": a running recording ends cleanly here.
  if (state_ == kIdle && !capturing_) {
    return;
  }
  const DiskInfo& disk = disks_.disks()[diskIndex];
  Log("Record stopped: only " + std::to_string(disk.freeMB) + " MB left on " + disk.root + " (" +
      currentFileName_ + ")");
  StopAsButton();
  view_.ShowMessage(kStrNoEnoughDisk);
}

void RecordingSession::SwitchDisk(int /*diskIndex*/) {
  disks_.Stop();
  disks_.Refresh();
  // A negative reserved space is clamped to 0.
  const int found = disks_.ChooseDisk(settings_.validDisk, std::max(settings_.reservedSpace, 0),
                                      disks_.watchedIndex());
  if (found < 0) {
    settings_.noDiskSpace = 1;
    Log("No Enough Disk: no marked disk has more than " + std::to_string(settings_.reservedSpace) +
        " MB free");
    view_.ShowMessage(kStrNoEnoughDisk);
    return;
  }
  MoveToDisk(found);
}

void RecordingSession::MoveToDisk(int index) {
  const DiskInfo& disk = disks_.disks()[index];
  settings_.noDiskSpace = 0;
  disks_.WatchRoot(disk.root, 0);
  SetRecordPath(JoinPath(disk.root, settings_.recordFolder));
  disks_.Start();
  // Space came back on the disk already recorded on: nothing to move.
  if (DiskIndexForPath(disks_.disks(), currentFileName_) == index) {
    return;
  }
  NextFile(NextFileReason::kDiskSwitch);
}

bool RecordingSession::SwitchAfterDiskFull() {
  const int full = DiskIndexForPath(disks_.disks(), currentFileName_);
  // A file on no known disk leaves nothing to switch from; OnFault then stops the recording.
  if (full < 0) {
    return false;
  }
  // The monitor is stopped for the search and, when no disk is found, restarted only if it ran
  // before.
  const bool wasRunning = disks_.running();
  disks_.Stop();
  disks_.Refresh();
  std::vector<std::string> others;
  for (const std::string& root : settings_.validDisk) {
    if (disks_.IndexOfRoot(root) != full) {
      others.push_back(root);
    }
  }
  const int found = disks_.ChooseDisk(others, std::max(settings_.reservedSpace, 0), full);
  if (found < 0) {
    if (wasRunning) {
      disks_.Start();
    }
    return false;
  }
  Log("Switch Disk: going on on " + disks_.disks()[found].root);
  MoveToDisk(found);
  return true;
}

void RecordingSession::OnWatch() {
  if (!capturing_) {
    return;
  }
  RecordFault fault;
  if (device_.TakeFault(&fault)) {
    OnFault(fault);
    return;
  }
  const uint64_t now = loop_.clock().MonotonicMs();
  const int64_t bytes = device_.FileBytes();
  // Growth resets the stall clock. Otherwise, with kStallMs 5000, last growth at 10000 ms and now
  // 15000 ms gives 5000 and a stall reported as 5 seconds; OnFault then stops the recording, so
  // capturing_ turns false and it is not reported again.
  if (bytes > lastBytes_) {
    lastBytes_ = bytes;
    lastGrowthMs_ = now;
  } else if (now - lastGrowthMs_ >= kStallMs) {
    OnFault({RecordFault::Kind::kStalled, "no data has reached the file for " +
                                              std::to_string((now - lastGrowthMs_) / 1000) +
                                              " seconds"});
  }
}

void RecordingSession::OnFault(const RecordFault& fault) {
  Log("Record Failed: " + currentFileName_ + ": " + fault.text);
  // Only a disk-full fault under the switch setting, on a manual or scheduled recording, may go on
  // on another disk instead of stopping.
  if (fault.kind == RecordFault::Kind::kDiskFull && settings_.noSpaceStop == 0 && state_ != kIdle &&
      SwitchAfterDiskFull()) {
    return;
  }
  // Read before StopRecording resets it, so a scheduled recording still reports its end.
  const int state = state_;
  StopRecording();
  if (state == kScheduled && scheduleEnded_) {
    scheduleEnded_();
  }
  view_.ShowStatus(kStrRecordFailed, kFaultStatusMs);
  // After a lost device the live picture is not restarted.
  if (fault.kind != RecordFault::Kind::kDeviceLost) {
    device_.StartPreview();
  }
  view_.RefreshPanel();
}

}  // namespace brisk
