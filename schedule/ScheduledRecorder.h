#pragma once

#include <optional>
#include <string>

#include "channels/ChannelEntry.h"

namespace brisk {

// The recording states of the main view.
enum class RecordState { kIdle = 0, kManual = 1, kScheduled = 2 };

// What a timetable entry asks of the recorder.
struct ScheduledStart {
  int input = 2;                        // 1 "SVideo", 2 "VideoIn", 4 "TV", 3 "DV"
  std::optional<ChannelEntry> channel;  // for TV: tune to it first; none keeps the current one
  std::string formatName;               // the record format to use
  // Empty: the session names the file anew; a name left over from an
  // earlier recording must not be reused, or that file would be overwritten.
  std::string fileName;
};

// The recording session as the timetable runner uses it. The main view
// implements it over its recording session; the session calls
// ScheduleRunner::ScheduledRecordingEnded whenever a scheduled recording
// stops, however it was stopped (end event, record button, length limit,
// input switch, shutdown).
class ScheduledRecorder {
 public:
  virtual ~ScheduledRecorder() = default;

  virtual RecordState recordState() const = 0;
  // Selects the input (as the input buttons do), tunes the channel, selects
  // the format and the output file, and starts recording; the state becomes
  // kScheduled on success. The record button and panel follow either way.
  virtual bool StartScheduledRecording(const ScheduledStart& start) = 0;
  // Stops a running scheduled recording.
  virtual void StopScheduledRecording() = 0;
};

}  // namespace brisk
