/*
 * Runs ScheduleRunner on the alarm fixture with a fake recorder, a fake host, scripted message
 * boxes and a fake power switch. The fixture plays the main view. kClose stops a scheduled
 * recording, saves the table and powers off if a shutdown was requested, and every other message
 * goes to the runner. The tests cover how an entry's source and frequency map to an input and
 * channel, starts only when idle, ends and handover between entries, removal of once-only entries,
 * the shutdown question, messages that are not the runner's, and starting from a plan note.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Dialogs.h"
#include "platform/FakePowerSwitch.h"
#include "schedule/PlanFile.h"
#include "schedule/ScheduleRunner.h"
#include "tests/platform/TempDir.h"
#include "tests/schedule/AlarmFixture.h"

namespace brisk {
namespace {

using test::Once;
using test::Weekly;

// A private message number above kWmUser that asks the fixture's view to close.
constexpr uint32_t kClose = kWmUser + 100;

// The runner in a stand-in for the main view: alarm messages go to the
// runner, and a close request runs the view's shutdown order (stop the
// recording, save "Schedule.ini", then power off when a shutdown was
// requested).
class ScheduleRunnerTest : public test::AlarmFixture {
 protected:
  ScheduleRunnerTest() {
    channels_.Add({"A", 100000, kChannelListed});
    channels_.Add({"B", 175250, kChannelListed});
    // A stop of a scheduled recording tells the runner, as the real session does. Without this,
    // once-only entries would never be removed.
    recorder_.endHook = [this] { runner_.ScheduledRecordingEnded(); };
    // A shutdown request marks the flag and posts kClose, so the power-off happens through the
    // view's close order.
    host_.onShutdown = [this] {
      shutdownRequested_ = true;
      loop_.Post(view_, kClose);
    };
  }

  void OnViewMessage(const Message& m) override {
    if (m.message == kClose) {
      if (recorder_.state == RecordState::kScheduled) {
        recorder_.StopScheduledRecording();
      }
      table_.Save(SchedulePath());
      if (shutdownRequested_) {
        power_.PowerOff();
      }
      return;
    }
    runner_.HandleMessage(m);
  }

  std::string SchedulePath() const { return dir_.File(MRecObjTable::kFileName); }
  // Opens the timetable as the view does at its start.
  void Open() { runner_.Open(SchedulePath(), view_); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const MRecObj& rec : table_.Snapshot()) {
      names.push_back(rec.name);
    }
    return names;
  }

  test::TempDir dir_;
  ChannelList channels_;
  test::FakeRecorder recorder_;
  test::FakeHost host_;
  test::ScriptedDialogHost dialogHost_{clock_, loop_};
  // Each string id is shown as "string N", so the tests can tell which message was shown.
  Dialogs dialogs_{loop_, dialogHost_, [](int id) { return "string " + std::to_string(id); }};
  ScheduleRunner runner_{alarm_, channels_, recorder_, host_,
                         [this](int id) { return dialogs_.Confirm(id); }};
  FakePowerSwitch power_;
  bool shutdownRequested_ = false;
};

struct StartCase {
  int32_t sourceIndex;
  int32_t channelFreq;
  int input;
  std::optional<std::string> channel;
};

class StartScheduledTest : public ScheduleRunnerTest,
                           public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartScheduledTest, InputByPositionAndChannelWithinTolerance) {
  MRecObj rec = Once("A", kNoon + 60, 60);
  rec.sourceIndex = GetParam().sourceIndex;
  rec.channelFreq = GetParam().channelFreq;
  rec.formatName = "SVCD";
  rec.fileName = "/v/a.mpg";
  runner_.StartScheduled(rec);
  ASSERT_EQ(recorder_.starts.size(), 1u);
  const ScheduledStart& start = recorder_.starts[0];
  EXPECT_EQ(start.input, GetParam().input);
  EXPECT_EQ(start.channel ? std::optional(start.channel->name) : std::nullopt, GetParam().channel);
  EXPECT_EQ(start.formatName, "SVCD");
  EXPECT_EQ(start.fileName, "/v/a.mpg");
  EXPECT_EQ(runner_.runningScheduleName(), "A");
}

// Source 0 maps to input 1, source 1 to input 2, and source 2 to input 4 with a channel lookup.
// Source 3 and any out-of-range source map to input 3. Channels match within 300 either way:
// 175550 is B+300 and matches, 175551 does not match, and 99700 is A-300 and matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartScheduledTest,
    ::testing::Values(StartCase{0, 175250, 1, std::nullopt}, StartCase{1, 175250, 2, std::nullopt},
                      StartCase{2, 175250, 4, "B"}, StartCase{2, 175550, 4, "B"},
                      StartCase{2, 175551, 4, std::nullopt}, StartCase{2, 99700, 4, "A"},
                      StartCase{3, 100000, 3, std::nullopt}, StartCase{9, 100000, 3, std::nullopt},
                      StartCase{-1, 100000, 3, std::nullopt}));

class StartEventTest : public ScheduleRunnerTest,
                       public ::testing::WithParamInterface<RecordState> {};

TEST_P(StartEventTest, StartsOnlyWhenNothingRecords) {
  table_.Add(Once("A", kNoon + 5, 60));
  Open();
  recorder_.state = GetParam();
  Wait(5);
  // A start is accepted only when nothing is recording; a manual or scheduled recording blocks it.
  EXPECT_EQ(recorder_.starts.size(), GetParam() == RecordState::kIdle ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(States, StartEventTest,
                         ::testing::Values(RecordState::kIdle, RecordState::kManual,
                                           RecordState::kScheduled));

TEST_F(ScheduleRunnerTest, RecordsFromStartToEndThenReturnsToLive) {
  // The entry runs from noon+5 to noon+65. It is still recording at noon+64 and stops exactly at
  // noon+65.
  table_.Add(Weekly("A", 0xFE, kNoon + 5, 60));
  Open();
  Wait(5);
  EXPECT_EQ(recorder_.state, RecordState::kScheduled);
  Wait(59);
  EXPECT_EQ(recorder_.stops, 0);
  Wait(1);
  EXPECT_EQ(recorder_.stops, 1);
  EXPECT_EQ(host_.liveReturns, 1);
  EXPECT_EQ(runner_.runningScheduleName(), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});  // a weekly entry stays
}

TEST_F(ScheduleRunnerTest, NoLivePictureWithoutADevice) {
  table_.Add(Once("A", kNoon + 5, 60));
  host_.deviceReady = false;
  Open();
  Wait(65);
  // The recording still stops at its end, but without a ready device the live picture is not
  // restored.
  EXPECT_EQ(recorder_.stops, 1);
  EXPECT_EQ(host_.liveReturns, 0);
}

TEST_F(ScheduleRunnerTest, EndOfAnEntryThatIsNotRecordingDoesNothing) {
  // A's end at noon+50 arrives during a manual recording, and the runner must not stop that
  // recording.
  table_.Add(Once("A", kNoon - 10, 60));  // started before the rebuild: only its end
  table_.Add(Once("B", kNoon + 5, 100));
  Open();
  recorder_.state = RecordState::kManual;
  Wait(50);
  EXPECT_EQ(recorder_.stops, 0);
  EXPECT_EQ(recorder_.state, RecordState::kManual);
}

TEST_F(ScheduleRunnerTest, EndingEntryEarlierInTheTableHandsOverToTheNext) {
  table_.Add(Once("A", kNoon + 60, 60));
  table_.Add(Once("B", kNoon + 120, 60));
  Open();
  // The queue holds A's end at noon+120 ahead of B's start at the same second, so A stops first
  // and B can start. Both once-only entries are then removed.
  Wait(180);
  ASSERT_EQ(recorder_.starts.size(), 2u);
  EXPECT_EQ(recorder_.stops, 2);
  EXPECT_TRUE(Names().empty());
}

TEST_F(ScheduleRunnerTest, EndingEntryLaterInTheTableMakesTheNextStartBeSkipped) {
  table_.Add(Once("B", kNoon + 120, 60));
  table_.Add(Once("A", kNoon + 60, 60));
  Open();
  // With B first in the table, B's start at noon+120 is queued ahead of A's end at that second. B
  // is refused while A records, so B never runs and stays in the table.
  Wait(180);
  EXPECT_EQ(recorder_.starts.size(), 1u);  // B's start came while A still recorded
  EXPECT_EQ(recorder_.stops, 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
}

TEST_F(ScheduleRunnerTest, OnceOnlyEntryStoppedByHandIsRemovedAndLeavesTheFileAtShutdown) {
  table_.Add(Once("A", kNoon + 5, 600));
  table_.Add(Weekly("W", 0xFE, kNoon + 3600, 60));
  Open();
  Wait(5);
  ASSERT_EQ(runner_.runningScheduleName(), "A");
  // A stop by hand goes through the end hook, which removes the once-only entry.
  recorder_.StopScheduledRecording();  // the record button
  EXPECT_EQ(Names(), std::vector<std::string>{"W"});
  EXPECT_EQ(runner_.runningScheduleName(), "");
  loop_.Post(view_, kClose);
  Wait(1);
  MRecObjTable saved;
  ASSERT_TRUE(saved.Load(SchedulePath()));
  // The close order saved the table without A, and no shutdown was requested.
  EXPECT_EQ(saved.Snapshot(), table_.Snapshot());
  EXPECT_EQ(power_.requests, 0);
}

TEST_F(ScheduleRunnerTest, FailedStartIsRememberedButDoesNotLockTheEntry) {
  table_.Add(Once("A", kNoon + 5, 60));
  recorder_.startSucceeds = false;
  Open();
  Wait(5);
  EXPECT_EQ(runner_.runningScheduleName(), "A");
  // The name of the failed start is kept, but the entry is not counted as running. Its end
  // therefore stops nothing, and the once-only entry stays.
  EXPECT_FALSE(runner_.IsRunningEntry("A"));
  Wait(60);
  EXPECT_EQ(recorder_.stops, 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

MRecObj ShutDownEntry() {
  MRecObj rec = Once("Night", test::kFixtureNoon + 5, 60);
  rec.shutDown = true;
  return rec;
}

TEST_F(ScheduleRunnerTest, UnansweredShutdownQuestionPowersOffAfterFiveSeconds) {
  table_.Add(ShutDownEntry());
  Open();
  // Night ends at noon+65 and asks the shutdown question. Nobody answers, so the box closes itself
  // after 5000 ms. The shutdown request then posts kClose, which saves the table and powers off.
  Wait(65);
  EXPECT_EQ(dialogHost_.shown, std::vector<std::string>{"string 46"});
  EXPECT_EQ(dialogHost_.waitedMs, 5000);
  EXPECT_EQ(host_.shutdownRequests, 1);
  EXPECT_EQ(power_.requests, 1);
  MRecObjTable saved;
  ASSERT_TRUE(saved.Load(SchedulePath()));
  EXPECT_EQ(saved.Count(), 0);  // the once-only entry ran
}

TEST_F(ScheduleRunnerTest, AnsweredShutdownQuestion) {
  // The cancel answer runs first because power_.requests is never reset, so the second pass must
  // raise it from 0 to 1.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    table_.Clear();
    MRecObj rec = ShutDownEntry();
    // The start is set from the current clock, since the first pass has already moved the clock
    // forward by 65 s.
    rec.startTime = clock_.WallSeconds() + 5;
    table_.Add(rec);
    dialogHost_.answers = {ok ? test::ScriptedDialogHost::kOk : test::ScriptedDialogHost::kCancel};
    Open();
    Wait(65);
    EXPECT_EQ(power_.requests, ok ? 1 : 0);
    EXPECT_EQ(host_.liveReturns, 0);
  }
}

TEST_F(ScheduleRunnerTest, ShutdownEntryEndingDuringAManualRecordingDoesNothing) {
  table_.Add(ShutDownEntry());
  Open();
  recorder_.state = RecordState::kManual;
  // Night's end comes during a manual recording, so no question is shown and no shutdown is
  // requested.
  Wait(80);
  EXPECT_TRUE(dialogHost_.shown.empty());
  EXPECT_EQ(host_.shutdownRequests, 0);
  EXPECT_EQ(recorder_.state, RecordState::kManual);
}

TEST_F(ScheduleRunnerTest, MessagesWithAnotherTagAreLeftAlone) {
  table_.Add(Once("A", kNoon + 5, 60));
  Open();
  Wait(5);
  recorder_.starts.clear();
  recorder_.state = RecordState::kIdle;
  // The alarm numbers its events from 1; the first was its start.
  EXPECT_FALSE(runner_.HandleMessage({view_, ScheduleAlarm::kMessage, 1, (12 << 16) | 3}));
  EXPECT_FALSE(runner_.HandleMessage({view_, kWmUser + 7, 1, (11 << 16) | 3}));
  // The tag and message match, so the runner takes the message, but id 999 was never issued and
  // nothing starts.
  EXPECT_TRUE(runner_.HandleMessage({view_, ScheduleAlarm::kMessage, 999, (11 << 16) | 3}));
  EXPECT_TRUE(recorder_.starts.empty());
}

TEST_F(ScheduleRunnerTest, PlanNoteStartsItsEntryAtOnceAndItStopsOnTime) {
  table_.Add(Once("Other", kNoon + 3000, 60));
  table_.Add(Once("Due", kNoon - 2, 30));
  const std::string plan = dir_.File(PlanFile::kFileName);
  ASSERT_TRUE(PlanFile::Write(plan, *table_.FindByName("Due")));
  Open();
  // Due began 2 s before noon with length 30. The note starts it at once and is deleted, and the
  // alarm's end at noon+28 stops it.
  EXPECT_TRUE(runner_.StartFromPlan(plan));
  EXPECT_FALSE(std::filesystem::exists(plan));
  EXPECT_EQ(recorder_.starts.size(), 1u);
  Wait(28);
  EXPECT_EQ(recorder_.stops, 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"Other"});
}

TEST_F(ScheduleRunnerTest, PlanNoteWhoseRecordingFailsLetsTheViewShowThePreview) {
  table_.Add(Once("Due", kNoon - 2, 30));
  const std::string plan = dir_.File(PlanFile::kFileName);
  ASSERT_TRUE(PlanFile::Write(plan, *table_.FindByName("Due")));
  recorder_.startSucceeds = false;
  Open();
  // A failed start returns false, which leaves the view to show the preview. The entry's name is
  // still kept as the running name.
  EXPECT_FALSE(runner_.StartFromPlan(plan));
  EXPECT_EQ(recorder_.starts.size(), 1u);
  EXPECT_EQ(runner_.runningScheduleName(), "Due");
}

TEST_F(ScheduleRunnerTest, PlanNoteNamingNoEntryIsDeletedAndStartsNothing) {
  table_.Add(Once("Other", kNoon + 3000, 60));
  const std::string plan = dir_.File(PlanFile::kFileName);
  ASSERT_TRUE(PlanFile::Write(plan, Once("Gone", kNoon, 30)));
  Open();
  EXPECT_FALSE(runner_.StartFromPlan(plan));
  EXPECT_FALSE(std::filesystem::exists(plan));
  EXPECT_TRUE(recorder_.starts.empty());
  // The first call deleted the note, so the second finds no note and returns false.
  EXPECT_FALSE(runner_.StartFromPlan(plan));  // no note at all
}

TEST_F(ScheduleRunnerTest, EntriesAddedAfterAMissingFileStillRun) {
  Open();  // no "Schedule.ini" yet
  table_.Add(Once("A", kNoon + 30, 60));
  // Open already set the alarm's target, so a later RebuildDay queues the new entry even though
  // Open found no file.
  alarm_.RebuildDay();  // as the edit page does after storing
  Wait(30);
  EXPECT_EQ(recorder_.starts.size(), 1u);
}

}  // namespace
}  // namespace brisk
