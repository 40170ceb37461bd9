/*
 * Answers the alarm's posted events: HandleMessage filters by message and tag, takes the event by
 * its number, and OnEvent finds its day-list entry. A start event begins a recording only when the
 * recorder is idle, and remembers the entry's name. An end event stops the recording only while
 * that name is being recorded. ScheduledRecordingEnded drops a once-only entry and clears the
 * name, however the recording stopped.
 */
#include "schedule/ScheduleRunner.h"

#include "schedule/PlanFile.h"
#include "schedule/ScheduleText.h"

namespace brisk {

ScheduleRunner::ScheduleRunner(ScheduleAlarm& alarm, const ChannelList& channels,
                               ScheduledRecorder& recorder, ScheduleHost& host, Confirm confirm)
    : alarm_(alarm),
      channels_(channels),
      recorder_(recorder),
      host_(host),
      confirm_(std::move(confirm)) {}

bool ScheduleRunner::Open(const std::string& path, TargetId window) {
  const bool loaded = alarm_.table().Load(path);
  alarm_.SetTarget(window, ScheduleAlarm::kTag);
  alarm_.RebuildDay();
  return loaded;
}

bool ScheduleRunner::HandleMessage(const Message& message) {
  // The tag is the upper 16 bits of lparam: (11 << 16) | 2 is 720898, and 720898 >> 16 gives 11.
  if (message.message != ScheduleAlarm::kMessage ||
      (static_cast<uint64_t>(message.lparam) >> 16 & 0xFFFF) != ScheduleAlarm::kTag) {
    return false;
  }
  // A number already taken yields nothing, yet the message still counts as handled because its tag
  // matched.
  if (std::optional<AlarmEvent> event = alarm_.TakeEvent(message.wparam)) {
    OnEvent(*event);
  }
  return true;
}

void ScheduleRunner::OnEvent(const AlarmEvent& event) {
  std::optional<MRecObj> entry = alarm_.FindEntryForEvent(event);
  if (!entry) {
    return;
  }
  if (event.kind == AlarmEvent::kStart) {
    // A recording already running keeps going; the entry is skipped.
    if (recorder_.recordState() == RecordState::kIdle) {
      StartScheduled(*entry);
    }
  } else if (event.kind == AlarmEvent::kEnd) {
    // An end event for a skipped entry, or one arriving after a manual stop, changes nothing.
    if (IsRunningEntry(entry->name)) {
      OnEnd(*entry);
    }
  }
}

void ScheduleRunner::OnEnd(const MRecObj& entry) {
  StopScheduled();
  if (entry.shutDown) {
    if (confirm_(kStrShutDownConfirm)) {
      host_.RequestShutdown();
    }
  } else if (host_.DeviceReady()) {
    host_.ReturnToLive();
  }
}

void ScheduleRunner::StartScheduled(const MRecObj& entry) {
  ScheduledStart start;
  // SourcePosition clamps an out-of-range sourceIndex such as 7 or -1 to position 3, which is
  // input 3.
  start.input = kSourceInputs[static_cast<size_t>(ScheduleText::SourcePosition(entry.sourceIndex))];
  if (start.input == kTvInput) {
    const int found = channels_.FindByFreq(entry.channelFreq);
    if (found >= 0) {
      start.channel = channels_.at(found);
    }
  }
  start.formatName = entry.formatName;
  start.fileName = entry.fileName;
  recorder_.StartScheduledRecording(start);
  // This is set whatever the start returned, so a later stop or session end clears it.
  runningName_ = entry.name;
}

void ScheduleRunner::StopScheduled() {
  if (recorder_.recordState() == RecordState::kScheduled) {
    recorder_.StopScheduledRecording();
  }
  // The session normally reports the stop itself; finishing twice is harmless.
  ScheduledRecordingEnded();
}

void ScheduleRunner::ScheduledRecordingEnded() {
  if (runningName_.empty()) {
    return;
  }
  std::optional<MRecObj> entry = alarm_.table().FindByName(runningName_);
  if (entry && entry->onceOnly) {
    alarm_.table().RemoveByName(runningName_);
  }
  runningName_.clear();
}

bool ScheduleRunner::StartFromPlan(const std::string& path) {
  // A nameless entry is refused, because an empty running name can never be matched as running or
  // finished.
  std::optional<MRecObj> entry = PlanFile::Take(path, alarm_.table());
  if (!entry || entry->name.empty()) {
    return false;
  }
  StartScheduled(*entry);
  return recorder_.recordState() == RecordState::kScheduled;
}

bool ScheduleRunner::IsRunningEntry(std::string_view name) const {
  return recorder_.recordState() == RecordState::kScheduled && !runningName_.empty() &&
         runningName_ == name;
}

}  // namespace brisk
