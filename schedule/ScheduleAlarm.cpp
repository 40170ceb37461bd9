/*
 * Turns the timetable into alarm messages for one day. RebuildDay collects today's entries into
 * dayList_, weekly ones as copies moved onto today's or yesterday's date, and queues their start
 * and end times in time order. One loop timer waits for the front event, at most kMaxWaitSeconds
 * at a time. When an event is due, Post stores it under a new number and sends kMessage to the
 * window given by SetTarget; the window hands the number to TakeEvent and can match the event to
 * its entry with FindEntryForEvent. RebuildDay builds nothing before SetTarget has given a window.
 */
#include "schedule/ScheduleAlarm.h"

#include <algorithm>
#include <limits>

namespace brisk {

ScheduleAlarm::ScheduleAlarm(MRecObjTable& table, EventLoop& loop)
    : table_(table), loop_(loop), timerTarget_(loop.AddTarget([this](const Message& message) {
        if (message.message == kWmTimer && message.wparam == kTimerId) {
          Tick();
        }
      })) {}

ScheduleAlarm::~ScheduleAlarm() {
  loop_.RemoveTarget(timerTarget_);
}

void ScheduleAlarm::SetTarget(TargetId window, int tag) {
  window_ = window;
  lastWindow_ = window;
  tag_ = tag;
}

void ScheduleAlarm::RebuildDay() {
  // Nothing may be posted while the queue is rebuilt.
  window_ = 0;
  queue_.clear();
  current_.reset();
  StopTimer();
  if (lastWindow_ == 0) {
    return;
  }
  dayList_.clear();
  const std::time_t now = Now();
  const LocalDateTime today = LocalCalendar::Split(now);
  // Yesterday's entries still recording past midnight stay in the list, so
  // their end is queued and they stop on time.
  const std::optional<std::time_t> yesterday =
      LocalCalendar::Join(today.year, today.month, today.day - 1, 12, 0, 0);
  // Noon of yesterday only supplies the date; mktime turns day 0 into the last day of the previous
  // month. Sunday (1) has Saturday (7) before it.
  const int yesterdayWeekDay = today.weekDay == 1 ? 7 : today.weekDay - 1;
  for (const MRecObj& rec : table_.Snapshot()) {
    if (rec.onceOnly) {
      const bool startsToday = LocalCalendar::Split(rec.startTime).SameDate(today);
      // A once-only entry counts when it starts today or is recording right now.
      if (startsToday || (rec.startTime < now && rec.EndTime() > now)) {
        dayList_.push_back(rec);
      }
      continue;
    }
    if (yesterday && rec.HasWeekDay(yesterdayWeekDay)) {
      AddDayCopy(rec, *yesterday, now);
    }
    if (rec.HasWeekDay(today.weekDay)) {
      // Today's copies are kept whatever their end; yesterday's only while still running.
      AddDayCopy(rec, now, std::numeric_limits<std::time_t>::min());
    }
  }
  for (const MRecObj& rec : dayList_) {
    AddEvent(rec.startTime, AlarmEvent::kStart);
    AddEvent(rec.EndTime(), AlarmEvent::kEnd);
  }
  SetTarget(lastWindow_, tag_);
  built_ = true;
}

void ScheduleAlarm::AddDayCopy(const MRecObj& rec, std::time_t day, std::time_t endsAfter) {
  std::optional<std::time_t> start = LocalCalendar::OnDateOf(rec.startTime, day);
  if (!start) {
    return;
  }
  MRecObj copy = rec;
  copy.startTime = *start;
  if (copy.EndTime() > endsAfter) {
    dayList_.push_back(std::move(copy));
  }
}

void ScheduleAlarm::AddEvent(std::time_t time, int kind) {
  if (time <= Now()) {
    return;
  }
  const AlarmEvent event{time, kind};
  // An event earlier than the front rearms the timer for it; later ones are appended, skipping an
  // exact duplicate, and stable-sorted by time.
  if (queue_.empty() || time < queue_.front().time) {
    queue_.push_front(event);
    Rearm();
    return;
  }
  if (std::find(queue_.begin(), queue_.end(), event) != queue_.end()) {
    return;
  }
  queue_.push_back(event);
  std::stable_sort(queue_.begin(), queue_.end(),
                   [](const AlarmEvent& a, const AlarmEvent& b) { return a.time < b.time; });
}

void ScheduleAlarm::Rearm() {
  StopTimer();
  current_.reset();
  if (queue_.empty()) {
    return;
  }
  const std::time_t now = Now();
  // Events whose time has already come are posted at once, as late when strictly past.
  while (!queue_.empty() && queue_.front().time <= now) {
    const AlarmEvent due = queue_.front();
    queue_.pop_front();
    Post(due, due.time < now ? kCodeLate : kCodeOnTime);
  }
  if (!queue_.empty()) {
    current_ = queue_.front();
    Tick();
  }
}

void ScheduleAlarm::Tick() {
  if (!current_) {
    StopTimer();
    return;
  }
  // Longer waits are split: the timer fires after the cap, Tick runs again and measures anew.
  const int64_t remaining = std::min<int64_t>(current_->time - Now(), kMaxWaitSeconds);
  if (remaining > 0) {
    StartTimer(static_cast<uint32_t>(remaining * 1000));
    return;
  }
  StopTimer();
  const AlarmEvent due = *current_;
  Post(due, remaining < 0 ? kCodeLate : kCodeOnTime);
  Dequeue(due);
  current_.reset();
  Rearm();
}

std::optional<AlarmEvent> ScheduleAlarm::TakeEvent(uintptr_t number) {
  auto found = fired_.find(number);
  if (found == fired_.end()) {
    return std::nullopt;
  }
  // Each number can be taken once.
  AlarmEvent event = found->second;
  fired_.erase(found);
  return event;
}

std::optional<MRecObj> ScheduleAlarm::FindEntryForEvent(const AlarmEvent& event) const {
  for (const MRecObj& rec : dayList_) {
    const std::time_t at = event.kind == AlarmEvent::kStart ? rec.startTime : rec.EndTime();
    if ((event.kind == AlarmEvent::kStart || event.kind == AlarmEvent::kEnd) && at == event.time) {
      return rec;
    }
  }
  return std::nullopt;
}

bool ScheduleAlarm::CheckDayChange() {
  const LocalDateTime today = LocalCalendar::Split(Now());
  // The first call only remembers the date; a later call on another date rebuilds the day.
  const bool changed = lastDay_ && !lastDay_->SameDate(today);
  lastDay_ = today;
  if (changed) {
    RebuildDay();
  }
  return changed;
}

void ScheduleAlarm::StartTimer(uint32_t ms) {
  loop_.SetTimer(timerTarget_, kTimerId, ms);
  timerPeriodMs_ = ms;
}

void ScheduleAlarm::StopTimer() {
  loop_.KillTimer(timerTarget_, kTimerId);
  timerPeriodMs_ = 0;
}

void ScheduleAlarm::Post(const AlarmEvent& event, int code) {
  const uintptr_t number = ++counter_;
  fired_[number] = event;
  // The tag sits from bit 16 up and the code below it: tag 3 gives 3 × 65536 plus the code.
  const intptr_t lparam = static_cast<intptr_t>(tag_) << 16 | code;
  // An event no window receives can never be taken; it is not kept.
  if (window_ == 0 || !loop_.Post(window_, kMessage, number, lparam)) {
    fired_.erase(number);
  }
}

void ScheduleAlarm::Dequeue(const AlarmEvent& event) {
  auto found = std::find(queue_.begin(), queue_.end(), event);
  if (found != queue_.end()) {
    queue_.erase(found);
  }
}

}  // namespace brisk
