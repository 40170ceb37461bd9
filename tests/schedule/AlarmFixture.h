#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/ManualClock.h"
#include "schedule/ScheduleAlarm.h"
#include "tests/schedule/ScheduleFakes.h"

namespace brisk::test {

// Where the fixture's clock starts: 2024-05-15 12:00:00 UTC, a Wednesday.
inline constexpr std::time_t kFixtureNoon = 1'715'774'400;

// Timetable entries for the tests.
inline MRecObj Once(const std::string& name, std::time_t start, int32_t length) {
  MRecObj rec;
  rec.name = name;
  rec.startTime = start;
  rec.length = length;
  return rec;
}
inline MRecObj Weekly(const std::string& name, uint8_t days, std::time_t start, int32_t length) {
  MRecObj rec = Once(name, start, length);
  rec.onceOnly = false;
  rec.weekDays = days;
  return rec;
}
// A table and its alarm on a manual clock in UTC, starting Wednesday
// 2024-05-15 at noon, with the alarm's messages going to a view target.
class AlarmFixture : public ::testing::Test {
 protected:
  static constexpr std::time_t kNoon = kFixtureNoon;

  AlarmFixture() : view_(loop_.AddTarget([this](const Message& m) { OnViewMessage(m); })) {}

  virtual void OnViewMessage(const Message& m) { posted_.push_back(m); }

  void Build() {
    alarm_.SetTarget(view_, ScheduleAlarm::kTag);
    alarm_.RebuildDay();
  }
  // Moves the clock on by seconds, firing what falls due.
  void Wait(int64_t seconds) { clock_.Advance(static_cast<uint64_t>(seconds) * 1000); }

  // The events posted so far, taken from the register.
  std::vector<AlarmEvent> TakePosted() {
    std::vector<AlarmEvent> events;
    for (const Message& m : posted_) {
      if (auto event = alarm_.TakeEvent(m.wparam)) {
        events.push_back(*event);
      }
    }
    posted_.clear();
    return events;
  }

  ScopedTimeZone zone_{"UTC0"};
  ManualClock clock_{0, kNoon};
  EventLoop loop_{clock_};
  MRecObjTable table_;
  ScheduleAlarm alarm_{table_, loop_};
  std::vector<Message> posted_;
  TargetId view_;
};

}  // namespace brisk::test
