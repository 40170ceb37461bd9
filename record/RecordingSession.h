#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/ProgramSettings.h"
#include "platform/EventLoop.h"
#include "record/DiskMonitor.h"
#include "record/RecordFormatList.h"
#include "record/RecordingDevice.h"
#include "record/RecordingView.h"

namespace brisk {

// Everything between pressing record and the finished file: the recording
// state, the file name, the recording clock with the maximum length, the
// next file, the move to another disk, and the watch that ends a recording
// whose file can no longer be written or stopped growing, telling the user
// and the log why.
//
// The session is a target of its own on the event loop: timer 1 is the
// recording clock (2000 ms), timer 2 the watch (1000 ms), and the disk
// monitor set up by SetUpDiskMonitor posts kWmDiskLow to it. The main window
// calls the operations below; it keeps no recording logic of its own.
class RecordingSession {
 public:
  enum State { kIdle = 0, kManual = 1, kScheduled = 2 };
  enum class NextFileReason { kLength, kDiskSwitch };

  static constexpr uint32_t kClockTimer = 1;
  static constexpr uint32_t kClockPeriodMs = 2000;
  static constexpr uint32_t kWatchTimer = 2;
  static constexpr uint32_t kWatchPeriodMs = 1000;
  // A running recording whose file does not grow for this long has stalled.
  static constexpr uint64_t kStallMs = 5000;
  static constexpr int kStartFailedStatusMs = 1500;
  static constexpr int kFaultStatusMs = 5000;

  RecordingSession(EventLoop& loop, ProgramSettings& settings, const RecordFormatList& formats,
                   RecordingDevice& device, DiskMonitor& disks, RecordingView& view);
  ~RecordingSession();
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  // A channel scan is running (recordings cannot start then).
  void SetScanQuery(std::function<bool()> scanning) { scanning_ = std::move(scanning); }
  // Called after a scheduled recording stopped, however it stopped.
  void SetScheduleEndHook(std::function<void()> hook) { scheduleEnded_ = std::move(hook); }
  // Where failures are written; "DbgInfo.txt" unless set.
  void SetLogSink(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }
  // The disk monitor's set-up at the main window's start, reporting here.
  void SetUpDiskMonitor();

  TargetId target() const { return self_; }
  int recordState() const { return state_; }
  bool IsRecording() const { return state_ != kIdle || capturing_; }
  int recordElapsed() const { return elapsed_; }
  const std::string& currentFileName() const { return currentFileName_; }
  // The file the next start writes; empty for an automatic name.
  void SetCurrentFileName(const std::string& name) { currentFileName_ = name; }
  int32_t& currentFormatKind() { return currentFormatKind_; }
  // "Record Path" and the device's record folder together.
  void SetRecordPath(const std::string& path);

  bool StartRecording();
  void StopRecording();
  void StartManualRecording();
  void StopManualRecording();
  bool StartScheduledRecording();
  void StopScheduledRecording();
  // Stops a manual or a scheduled recording as its own stop does.
  void StopByState();
  // The record button: start when idle, else stop and show the live picture.
  void RecordToggle();
  void NextFile(NextFileReason reason);
  // The recording disk at diskIndex runs low: go on on the next marked disk.
  void SwitchDisk(int diskIndex);

 private:
  void HandleMessage(const Message& message);
  void OnClock();
  void OnWatch();
  void OnDiskLow(int diskIndex);
  void OnFault(const RecordFault& fault);
  // After a disk-full fault: true when the recording went on on another disk.
  bool SwitchAfterDiskFull();
  // Watches disk index and records there from now on.
  void MoveToDisk(int index);
  // Stops as the record button does.
  void StopAsButton();
  std::string DialogFilter() const;
  void Log(const std::string& text);

  EventLoop& loop_;
  ProgramSettings& settings_;
  const RecordFormatList& formats_;
  RecordingDevice& device_;
  DiskMonitor& disks_;
  RecordingView& view_;
  TargetId self_ = 0;
  std::function<bool()> scanning_;
  std::function<void()> scheduleEnded_;
  std::function<void(const std::string&)> log_;

  int state_ = kIdle;
  int elapsed_ = 0;
  std::string currentFileName_;
  int32_t currentFormatKind_ = 7;
  bool capturing_ = false;
  int64_t lastBytes_ = -1;
  uint64_t lastGrowthMs_ = 0;
};

// The part of a recording's name kept for the next disk: the text after the
// last "/"; a name without "/" only when it holds a "." after its first
// character, else nothing.
std::string RecordFileNamePart(const std::string& name);

}  // namespace brisk
