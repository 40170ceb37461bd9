/*
 * Drives ScheduleAlarm on the fixture's manual clock and event loop. Each test fills the table,
 * calls Build, moves time forward with Wait and reads what was posted with TakePosted. The tests
 * check the timer period and the message fields. They cover how starts and ends are queued,
 * ordered and deduplicated, which entries belong to today, the rebuild at midnight and start times
 * beyond 2038.
 */
#include <gtest/gtest.h>

#include "tests/schedule/AlarmFixture.h"

namespace brisk {
namespace {

using test::Once;
using test::Utc;
using test::Weekly;

class ScheduleAlarmTest : public test::AlarmFixture {};

// Weekday bits start at bit 1 for Sunday, so 0xFE sets all seven days. The fixture's day,
// 2024-05-15, is a Wednesday.
constexpr uint8_t kSunday = 1 << 1;
constexpr uint8_t kWednesday = 1 << 4;
constexpr uint8_t kThursday = 1 << 5;

TEST_F(ScheduleAlarmTest, TimerWaitsAtMostAMinuteAndPostsOnTimeWithCode3) {
  table_.Add(Once("A", kNoon + 150, 600));
  Build();
  std::vector<uint32_t> periods{alarm_.timerPeriodMs()};
  for (int step : {60, 60, 30}) {
    ASSERT_TRUE(posted_.empty()) << "posted before its time";
    Wait(step);
    periods.push_back(alarm_.timerPeriodMs());
  }
  // The start is at noon+150. The timer waits 60 s, then 60 s, then the remaining 30 s. Once the
  // start is posted, the end at noon+750 is 600 s away, so the wait is capped at 60 s again.
  EXPECT_EQ(periods, (std::vector<uint32_t>{60000, 60000, 30000, 60000}));  // then toward the end
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].target, view_);
  EXPECT_EQ(posted_[0].message, ScheduleAlarm::kMessage);
  // The low 16 bits of lparam carry the on-time code. The high word is the value the fixture's
  // alarm was given as its tag.
  EXPECT_EQ(posted_[0].lparam, (11 << 16) | ScheduleAlarm::kCodeOnTime);
  EXPECT_EQ(TakePosted(), (std::vector<AlarmEvent>{{kNoon + 150, AlarmEvent::kStart}}));
}

TEST_F(ScheduleAlarmTest, EventPassedWhileTheTimerWaitedIsPostedLateWithCode2) {
  table_.Add(Once("A", kNoon + 30, 600));
  Build();
  // When the clock jumps past the start, the next wait finds an event already in the past, and it
  // is posted with the late code.
  clock_.SetWallSeconds(kNoon + 45);  // the computer slept past the start
  Wait(30);
  ASSERT_FALSE(posted_.empty());
  EXPECT_EQ(posted_[0].lparam & 0xFFFF, ScheduleAlarm::kCodeLate);
  EXPECT_EQ(TakePosted().front(), (AlarmEvent{kNoon + 30, AlarmEvent::kStart}));
}

TEST_F(ScheduleAlarmTest, EntriesStartingInTheSameSecondQueueOneStart) {
  table_.Add(Once("A", kNoon + 60, 100));
  table_.Add(Once("B", kNoon + 60, 200));
  Build();
  // A and B both start at noon+60, so the queue keeps one start at that time but a separate end
  // for each entry.
  EXPECT_EQ(alarm_.queue(), (std::deque<AlarmEvent>{{kNoon + 60, AlarmEvent::kStart},
                                                    {kNoon + 160, AlarmEvent::kEnd},
                                                    {kNoon + 260, AlarmEvent::kEnd}}));
  Wait(60);
  const std::vector<AlarmEvent> fired = TakePosted();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(alarm_.FindEntryForEvent(fired[0])->name, "A");  // the first in table order
}

TEST_F(ScheduleAlarmTest, EqualTimesKeepTheirOrderOfQueuingAndDuplicatesAreDropped) {
  Build();
  alarm_.AddEvent(kNoon + 90, AlarmEvent::kEnd);
  alarm_.AddEvent(kNoon + 90, AlarmEvent::kStart);
  alarm_.AddEvent(kNoon + 30, AlarmEvent::kStart);
  alarm_.AddEvent(kNoon + 90, AlarmEvent::kEnd);
  // The noon+90 end added a second time is dropped. The event at kNoon is refused because it is
  // not after the current time.
  alarm_.AddEvent(kNoon, AlarmEvent::kStart);  // not in the future
  EXPECT_EQ(alarm_.queue(), (std::deque<AlarmEvent>{{kNoon + 30, AlarmEvent::kStart},
                                                    {kNoon + 90, AlarmEvent::kEnd},
                                                    {kNoon + 90, AlarmEvent::kStart}}));
  Wait(90);
  EXPECT_EQ(TakePosted(), (std::vector<AlarmEvent>{{kNoon + 30, AlarmEvent::kStart},
                                                   {kNoon + 90, AlarmEvent::kEnd},
                                                   {kNoon + 90, AlarmEvent::kStart}}));
  // A period of 0 means no timer runs once the queue is empty.
  EXPECT_EQ(alarm_.timerPeriodMs(), 0u);
}

TEST_F(ScheduleAlarmTest, EntryAlreadyStartedAtARebuildGetsOnlyItsEnd) {
  table_.Add(Once("A", kNoon - 60, 300));
  table_.Add(Once("Past", kNoon - 600, 60));
  Build();
  // A started at noon-60 with length 300, so only its end at noon+240 is queued. Past ended at
  // noon-540 and gets nothing.
  EXPECT_EQ(alarm_.queue(), (std::deque<AlarmEvent>{{kNoon + 240, AlarmEvent::kEnd}}));
}

TEST_F(ScheduleAlarmTest, NothingIsQueuedBeforeATargetWasSet) {
  table_.Add(Once("A", kNoon + 60, 60));
  // Without a target, RebuildDay queues nothing. Build sets the target, and then the entry's start
  // and end are queued.
  alarm_.RebuildDay();
  EXPECT_TRUE(alarm_.queue().empty());
  EXPECT_FALSE(alarm_.built());
  Build();
  EXPECT_EQ(alarm_.queue().size(), 2u);
  EXPECT_TRUE(alarm_.built());
}

struct DayCase {
  const char* what;
  MRecObj rec;
  bool today;
};

class DayListTest : public ScheduleAlarmTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayListTest, TodaysEntriesAreTakenWithTodaysDate) {
  table_.Add(GetParam().rec);
  Build();
  if (!GetParam().today) {
    EXPECT_TRUE(alarm_.dayList().empty());
    return;
  }
  ASSERT_EQ(alarm_.dayList().size(), 1u);
  const std::time_t start = alarm_.dayList()[0].startTime;
  // A weekly entry keeps only its time of day. The 2020 date is replaced by today's, so 18:30
  // becomes 2024-05-15 18:30.
  EXPECT_EQ(start, Utc(2024, 5, 15, 18, 30, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayListTest,
    ::testing::Values(
        DayCase{"OnceToday", test::Once("A", Utc(2024, 5, 15, 18, 30), 60), true},
        DayCase{"OnceTomorrow", test::Once("A", Utc(2024, 5, 16, 18, 30), 60), false},
        DayCase{"WeeklySundayWednesday",
                test::Weekly("A", kSunday | kWednesday, Utc(2020, 1, 2, 18, 30), 60), true},
        DayCase{"WeeklyThursday", test::Weekly("A", kThursday, Utc(2024, 5, 15, 18, 30), 60),
                false},
        DayCase{"WeeklyWithoutDays", test::Weekly("A", 0, Utc(2024, 5, 15, 18, 30), 60), false}),
    [](const ::testing::TestParamInfo<DayCase>& param) { return std::string(param.param.what); });

TEST_F(ScheduleAlarmTest, DayChangeBuildsInWeeklyAndTomorrowsEntries) {
  clock_.SetWallSeconds(Utc(2024, 5, 15, 23, 59, 58));
  table_.Add(Once("Tomorrow", Utc(2024, 5, 16, 0, 10), 60));
  table_.Add(Weekly("Thursdays", kThursday, Utc(2024, 1, 1, 0, 5), 60));
  Build();
  EXPECT_TRUE(alarm_.dayList().empty());
  // The clock is at 23:59:58. The call at 23:59:59 is still on the same day, and only the call at
  // midnight reports a change and rebuilds the list.
  EXPECT_FALSE(alarm_.CheckDayChange());  // the first call only notes the day
  Wait(1);
  EXPECT_FALSE(alarm_.CheckDayChange());
  Wait(1);
  EXPECT_TRUE(alarm_.CheckDayChange());
  ASSERT_EQ(alarm_.dayList().size(), 2u);
  EXPECT_EQ(alarm_.dayList()[1].startTime, Utc(2024, 5, 16, 0, 5));
  Wait(5 * 60);
  // Five minutes after midnight only the 00:05 Thursday start has fired. The once-only entry
  // starts at 00:10.
  EXPECT_EQ(TakePosted(), (std::vector<AlarmEvent>{{Utc(2024, 5, 16, 0, 5), AlarmEvent::kStart}}));
}

// A recording that runs past midnight still gets its end after the day's rebuild.
TEST_F(ScheduleAlarmTest, EntriesRunningAcrossMidnightKeepTheirEnd) {
  // Late runs from 23:30 to 00:30, and Nightly runs from 23:40 to 00:40. After the rebuild at
  // midnight, only their ends remain queued.
  clock_.SetWallSeconds(Utc(2024, 5, 15, 23, 0));
  table_.Add(Once("Late", Utc(2024, 5, 15, 23, 30), 3600));
  table_.Add(Weekly("Nightly", kWednesday, Utc(2024, 1, 1, 23, 40), 3600));
  Build();
  alarm_.CheckDayChange();
  Wait(3600);
  TakePosted();
  ASSERT_TRUE(alarm_.CheckDayChange());
  EXPECT_EQ(alarm_.queue(), (std::deque<AlarmEvent>{{Utc(2024, 5, 16, 0, 30), AlarmEvent::kEnd},
                                                    {Utc(2024, 5, 16, 0, 40), AlarmEvent::kEnd}}));
  Wait(45 * 60);
  for (const AlarmEvent& event : TakePosted()) {
    // Each end posted after midnight must still lead back to an entry, even though neither entry
    // starts on the new day.
    ASSERT_TRUE(alarm_.FindEntryForEvent(event)) << event.time;
  }
}

TEST_F(ScheduleAlarmTest, EntriesAfter2038AreQueuedAndFire) {
  // 2040 is past the largest signed 32-bit second count, so this checks that times are not cut to
  // 32 bits anywhere in queuing or firing.
  const std::time_t in2040 = Utc(2040, 3, 1, 12, 0, 0);
  clock_.SetWallSeconds(in2040);
  table_.Add(Once("Later", in2040 + 90, 60));
  Build();
  Wait(90);
  EXPECT_EQ(TakePosted(), (std::vector<AlarmEvent>{{in2040 + 90, AlarmEvent::kStart}}));
}

TEST_F(ScheduleAlarmTest, AFiredEventIsTakenOnlyOnce) {
  table_.Add(Once("A", kNoon + 5, 60));
  Build();
  Wait(5);
  ASSERT_EQ(posted_.size(), 1u);
  // wparam carries the event's id. TakeEvent succeeds once for it, then fails, and it fails for an
  // id it never issued.
  EXPECT_TRUE(alarm_.TakeEvent(posted_[0].wparam));
  EXPECT_FALSE(alarm_.TakeEvent(posted_[0].wparam));
  EXPECT_FALSE(alarm_.TakeEvent(12345));
}

}  // namespace
}  // namespace brisk
