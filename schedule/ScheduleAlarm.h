#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "platform/EventLoop.h"
#include "schedule/AlarmEvent.h"
#include "schedule/LocalCalendar.h"
#include "schedule/MRecObjTable.h"

namespace brisk {

// Turns today's timetable entries into start and end events and posts each
// to a target window when it falls due: message kMessage, wparam the event
// number (for TakeEvent), lparam (tag << 16) | code, code kCodeLate when
// posted after its second and kCodeOnTime in it. The timer never waits more
// than a minute, so a change of the wall clock is noticed within one.
// Everything runs on the loop's thread; time is the loop clock's wall time.
class ScheduleAlarm {
 public:
  static constexpr uint32_t kMessage = kWmUser + 5;
  static constexpr int kTag = 11;
  static constexpr int kCodeLate = 2;
  static constexpr int kCodeOnTime = 3;
  static constexpr int64_t kMaxWaitSeconds = 60;

  ScheduleAlarm(MRecObjTable& table, EventLoop& loop);
  ~ScheduleAlarm();
  ScheduleAlarm(const ScheduleAlarm&) = delete;
  ScheduleAlarm& operator=(const ScheduleAlarm&) = delete;

  MRecObjTable& table() { return table_; }
  const MRecObjTable& table() const { return table_; }

  void SetTarget(TargetId window, int tag);
  // Rebuilds the day list and the queue for the current local day. Nothing
  // is queued before a target was first set.
  void RebuildDay();
  // Queues a future event; past ones and exact duplicates are dropped.
  void AddEvent(std::time_t time, int kind);
  // Posts the events that are due and arms the timer for the next.
  void Rearm();
  // What the timer does when it expires.
  void Tick();

  // The posted event of that number, removed from the register.
  std::optional<AlarmEvent> TakeEvent(uintptr_t number);
  // The first day-list entry that starts (kStart) or ends (kEnd) at the event's time.
  std::optional<MRecObj> FindEntryForEvent(const AlarmEvent& event) const;

  // Called once a second: the first call notes the local date, a later call
  // that sees another date rebuilds the day. True when it rebuilt.
  bool CheckDayChange();

  const std::vector<MRecObj>& dayList() const { return dayList_; }
  const std::deque<AlarmEvent>& queue() const { return queue_; }
  bool built() const { return built_; }
  // The period the timer runs with, 0 when it is stopped.
  uint32_t timerPeriodMs() const { return timerPeriodMs_; }

 private:
  static constexpr uint32_t kTimerId = 1;

  std::time_t Now() const { return static_cast<std::time_t>(loop_.clock().WallSeconds()); }
  // Appends a copy of a weekly entry on the date of day, when it ends after endsAfter.
  void AddDayCopy(const MRecObj& rec, std::time_t day, std::time_t endsAfter);
  void StartTimer(uint32_t ms);
  void StopTimer();
  void Post(const AlarmEvent& event, int code);
  // Removes the first queued event equal to event.
  void Dequeue(const AlarmEvent& event);

  MRecObjTable& table_;
  EventLoop& loop_;
  TargetId timerTarget_;
  TargetId window_ = 0;
  TargetId lastWindow_ = 0;
  int tag_ = kTag;
  bool built_ = false;
  std::vector<MRecObj> dayList_;
  std::deque<AlarmEvent> queue_;  // by time; equal times in the order queued
  std::optional<AlarmEvent> current_;
  uint32_t timerPeriodMs_ = 0;
  uintptr_t counter_ = 0;
  std::map<uintptr_t, AlarmEvent> fired_;
  std::optional<LocalDateTime> lastDay_;
};

}  // namespace brisk
