#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "channels/ChannelList.h"
#include "platform/EventLoop.h"
#include "schedule/ScheduleAlarm.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ScheduledRecorder.h"

namespace brisk {

// The main view's side of the timetable: it answers the alarm's messages by
// starting and stopping scheduled recordings, removes a once-only entry
// after it ran, asks before shutting down after an entry marked so, and
// starts the entry of a plan note at start-up.
class ScheduleRunner {
 public:
  // The main view's Confirm: true on OK, and on no answer within 5 s.
  using Confirm = std::function<bool(int stringId)>;

  ScheduleRunner(ScheduleAlarm& alarm, const ChannelList& channels, ScheduledRecorder& recorder,
                 ScheduleHost& host, Confirm confirm);

  // View initialisation: loads "Schedule.ini" from path into the (empty)
  // table, points the alarm at window and builds the day. The day is built
  // even when the file is missing or damaged, so entries added later run.
  // False when the file could not be read completely.
  bool Open(const std::string& path, TargetId window);

  // ScheduleAlarm::kMessage; false for other messages and foreign tags.
  bool HandleMessage(const Message& message);

  // Starts entry as a scheduled recording; its name is remembered as the
  // running one even when the start fails.
  void StartScheduled(const MRecObj& entry);
  // Stops the running scheduled recording and finishes it.
  void StopScheduled();
  // Called by the recording session whenever a scheduled recording stopped:
  // a once-only entry is removed from the table, the running name cleared.
  void ScheduledRecordingEnded();

  // At the end of view initialisation: takes "Plan.ini" at path and starts
  // its entry. True when it is recording; otherwise the view shows the live
  // picture as usual (a failed start must not leave the view blank).
  bool StartFromPlan(const std::string& path);

  const std::string& runningScheduleName() const { return runningName_; }
  // The entry of that name is being recorded now (it may not be modified
  // or deleted).
  bool IsRunningEntry(std::string_view name) const;

 private:
  void OnEvent(const AlarmEvent& event);
  void OnEnd(const MRecObj& entry);

  ScheduleAlarm& alarm_;
  const ChannelList& channels_;
  ScheduledRecorder& recorder_;
  ScheduleHost& host_;
  Confirm confirm_;
  std::string runningName_;
};

}  // namespace brisk
