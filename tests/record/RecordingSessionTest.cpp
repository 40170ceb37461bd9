/*
 * Unit tests of RecordingSession run on the fixture's manual clock: each test sets ProgramSettings
 * fields, calls a start, stop or toggle method, then advances the clock so the event loop's timers
 * fire. It then checks the fake device's list of started files, the scripted view's recorded calls
 * and the captured log lines. A fake file holds the start mark from the moment it is written and
 * gains the end mark only when a running capture is stopped, so reading it back shows whether the
 * session closed it. Disk events come from lowering a disk's free space and advancing two seconds
 * to the monitor's next tick.
 */
#include <gtest/gtest.h>

#include "record/RecordStrings.h"
#include "tests/record/RecordingSessionFixture.h"

namespace brisk {
namespace {

using Kind = RecordFault::Kind;
using test::FakeRecordingDevice;

// Adds only the expected contents of a cleanly stopped file; every other member comes from
// RecordingSessionFixture.
class RecordingSessionTest : public test::RecordingSessionFixture {
 protected:
  // What a file holds once its recording was stopped cleanly.
  static std::string Finished() {
    // StartCapture truncates the file and writes the start mark, and StopCapture appends the end
    // mark only while running, so both marks together mean one start followed by one stop.
    return std::string(FakeRecordingDevice::kStartMark) + FakeRecordingDevice::kEndMark;
  }
};

// Elapsed time is counted in seconds: 6000 ms of clock gives 6. After the stop it reads 0 and
// stays 0 over another 6 s, so no elapsed timer is left running.
TEST_F(RecordingSessionTest, StartAndStopDriveTheDeviceViewAndTimers) {
  session_->RecordToggle();
  ASSERT_EQ(session_->recordState(), RecordingSession::kManual);
  ASSERT_EQ(device_.started.size(), 1u);
  EXPECT_EQ(session_->currentFileName(), device_.started[0]);
  EXPECT_EQ(Folder(device_.started[0]), settings_.recordPath);
  EXPECT_TRUE(view_.indicator);
  EXPECT_TRUE(view_.recordMenus);
  clock_.Advance(6000);
  EXPECT_EQ(session_->recordElapsed(), 6);

  session_->RecordToggle();
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
  EXPECT_EQ(session_->recordElapsed(), 0);
  EXPECT_FALSE(device_.running());
  EXPECT_EQ(device_.previews, 1);
  EXPECT_FALSE(view_.indicator);
  EXPECT_FALSE(view_.recordMenus);
  EXPECT_EQ(view_.browserRefreshes, 1);  // "Record Path" is the browser's folder
  EXPECT_EQ(test::ReadFile(device_.started[0]), Finished());
  clock_.Advance(6000);
  EXPECT_EQ(session_->recordElapsed(), 0);
  EXPECT_TRUE(view_.statuses.empty());
}

// Each case blocks the start on its own; both entry points must refuse without starting a file or
// showing a status. Every case sets all three inputs, so no case depends on the one before.
TEST_F(RecordingSessionTest, RefusedStartsAreSilent) {
  struct Case {
    const char* what;
    bool scanning;
    const char* format;
    bool ready;
  } cases[] = {
      {"scan running", true, "DVD", true},
      {"no such format", false, "Nope", true},
      {"no device", false, "DVD", false},
  };
  for (const Case& c : cases) {
    session_->SetScanQuery([&] { return c.scanning; });
    settings_.recordFormat = c.format;
    device_.ready = c.ready;
    EXPECT_FALSE(session_->StartRecording()) << c.what;
    session_->StartManualRecording();
    EXPECT_EQ(session_->recordState(), RecordingSession::kIdle) << c.what;
  }
  // The query lambda captures the loop variable by reference, so it is cleared before that
  // variable goes out of scope.
  session_->SetScanQuery(nullptr);
  EXPECT_TRUE(device_.started.empty());
  EXPECT_TRUE(view_.statuses.empty());
}

// A start that fails is expected to show kStrRecordFailed for 1500 ms, unlike the 5000 ms used
// when a running recording fails.
TEST_F(RecordingSessionTest, AStartThatFailsSaysSoAndStaysIdle) {
  struct Case {
    const char* format;
    bool deviceFails;
  } cases[] = {{"DVD", true}, {"Preview", false}};  // the preview records nothing
  for (const Case& c : cases) {
    settings_.recordFormat = c.format;
    device_.failStarts = c.deviceFails;
    // Clearing the statuses lets each case check only its own status.
    view_.statuses.clear();
    session_->StartManualRecording();
    EXPECT_EQ(session_->recordState(), RecordingSession::kIdle) << c.format;
    EXPECT_EQ(view_.statuses, (std::vector<std::pair<int, int>>{{kStrRecordFailed, 1500}}))
        << c.format;
    EXPECT_FALSE(view_.indicator);
  }
  EXPECT_EQ(device_.previews, 1);  // the failed device start stopped the picture
  EXPECT_TRUE(LogMentions("the fake refuses"));
  EXPECT_TRUE(LogMentions("is the live preview"));
}

// "MaxLength" 1, "MaxStop" 0: after 60 s the file is closed and a new one
// with a new time stamp goes on, in either recording state.
TEST_F(RecordingSessionTest, MaximumLengthStartsANextFileAndKeepsTheState) {
  // With maxLength 1, a new file is expected once 60 s have passed; 58 s is not enough.
  settings_.maxLength = 1;
  settings_.maxStop = 0;
  for (bool scheduled : {false, true}) {
    // Clearing the list makes the counts below apply to this pass only.
    device_.started.clear();
    if (scheduled) {
      ASSERT_TRUE(session_->StartScheduledRecording());
    } else {
      session_->StartManualRecording();
    }
    const int state = session_->recordState();
    EXPECT_EQ(state, scheduled ? RecordingSession::kScheduled : RecordingSession::kManual);
    clock_.Advance(58000);
    EXPECT_EQ(device_.started.size(), 1u);
    clock_.Advance(2000);
    ASSERT_EQ(device_.started.size(), 2u);
    // The automatic name is built from the clock's wall seconds, which moved on by 60, so the next
    // file gets a different name in the same folder.
    EXPECT_NE(Name(device_.started[1]), Name(device_.started[0]));
    EXPECT_EQ(Folder(device_.started[1]), Folder(device_.started[0]));
    EXPECT_EQ(test::ReadFile(device_.started[0]), Finished());
    EXPECT_EQ(session_->recordState(), state);
    EXPECT_EQ(session_->currentFileName(), device_.started[1]);
    EXPECT_TRUE(view_.indicator);
    // A third file after another 60 s shows that the limit counts again from each new file.
    clock_.Advance(60000);
    EXPECT_EQ(device_.started.size(), 3u);
    session_->StopByState();
  }
  // Only the scheduled pass is expected to call the schedule-end hook.
  EXPECT_EQ(scheduleEnds_, 1);
  EXPECT_TRUE(view_.dialogs.empty());
}

// "MaxStop" 1 stops as the button does, with the rename dialog of mode 2.
TEST_F(RecordingSessionTest, MaximumLengthWithStopEndsLikeTheButton) {
  // With maxStop 1 the limit ends the recording, and with recordRecMode 2 the save dialog is shown
  // after the stop.
  settings_.maxLength = 1;
  settings_.maxStop = 1;
  settings_.recordRecMode = 2;
  const std::string renamed = dir_.File("C/match.mpg");
  view_.dialogAnswers.push_back(renamed);
  session_->StartManualRecording();
  const std::string recorded = session_->currentFileName();
  clock_.Advance(60000);
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
  ASSERT_EQ(view_.dialogs.size(), 1u);
  // The dialog opens at the recorded file's name, with the filter for the DVD format's mpg kind.
  EXPECT_EQ(view_.dialogs[0].first, recorded);
  EXPECT_EQ(view_.dialogs[0].second, "mpg file(*.mpg)|*.mpg||");
  EXPECT_FALSE(std::filesystem::exists(recorded));
  EXPECT_EQ(test::ReadFile(renamed), Finished());
  EXPECT_EQ(device_.previews, 1);
  // A single started file shows that no next file followed the limit.
  EXPECT_EQ(device_.started.size(), 1u);
}

// The first pass renames onto an existing file and expects it replaced; the second renames into a
// folder that does not exist.
TEST_F(RecordingSessionTest, RenameAfterRecordingReplacesAndKeepsTheFileWhenItCannot) {
  settings_.recordRecMode = 2;
  const std::string existing = dir_.File("E/old.mpg");
  test::WriteFile(existing, "an older recording the user chose to replace");
  view_.dialogAnswers.push_back(existing);
  session_->RecordToggle();
  const std::string first = session_->currentFileName();
  session_->RecordToggle();
  EXPECT_EQ(test::ReadFile(existing), Finished());
  EXPECT_FALSE(std::filesystem::exists(first));

  // The folder is missing, so the rename fails: the file must keep its automatic name, its path
  // must appear in a shown text, and the log must say "Rename Failed".
  view_.dialogAnswers.push_back(dir_.File("no/such/folder/x.mpg"));
  clock_.Advance(1000);  // a new second, a new automatic name
  session_->RecordToggle();
  const std::string second = session_->currentFileName();
  session_->RecordToggle();
  EXPECT_EQ(test::ReadFile(second), Finished());
  ASSERT_EQ(view_.texts.size(), 1u);
  EXPECT_NE(view_.texts[0].find(second), std::string::npos);
  EXPECT_TRUE(LogMentions("Rename Failed"));
}

// With recordRecMode 1 the dialog comes before recording: a chosen name is used as given, and a
// cancel falls back to the automatic name in recordPath.
TEST_F(RecordingSessionTest, AskBeforeRecordingUsesTheChosenNameOrTheAutomaticOne) {
  settings_.recordRecMode = 1;
  const std::string chosen = dir_.File("E/chosen.mpg");
  // The queue answers the two dialogs in order; once it is empty, every further dialog counts as
  // cancelled.
  view_.dialogAnswers = {chosen, std::nullopt};
  session_->RecordToggle();
  EXPECT_EQ(session_->currentFileName(), chosen);
  session_->RecordToggle();
  session_->RecordToggle();  // cancelled: the automatic name
  ASSERT_EQ(view_.dialogs.size(), 2u);
  // The first dialog starts with an empty name, since nothing has been recorded yet.
  EXPECT_EQ(view_.dialogs[0], (std::pair<std::string, std::string>{"", "mpg file(*.mpg)|*.mpg||"}));
  EXPECT_EQ(view_.dialogs[1].first, chosen);  // starts at the last file name
  EXPECT_EQ(Folder(session_->currentFileName()), settings_.recordPath);
  EXPECT_EQ(session_->recordState(), RecordingSession::kManual);
  session_->RecordToggle();

  // A copy of an existing format with only its kind set to AVI and a new name shows that the
  // dialog filter follows FormatKind.
  RecordFormat avi = formats_.at(3);
  avi.FormatKind = kKindAvi;
  avi.FormatName = "Mine";
  formats_.Add(avi);
  settings_.recordFormat = "Mine";
  session_->RecordToggle();
  EXPECT_EQ(view_.dialogs.back().second, "avi file(*.avi)|*.avi||");
}

// Starting from D, the search tries E, turns it down at 600 MB, and wraps round to C; the file
// keeps its name under C/video.
TEST_F(RecordingSessionTest, LowSpaceMovesTheRecordingToTheNextMarkedDiskUnderItsName) {
  settings_.noSpaceStop = 0;
  source_.disks[kE].freeMB = 600;  // exactly the reserve: not taken
  session_->StartManualRecording();
  const std::string name = Name(session_->currentFileName());
  RunLow(kD);
  ASSERT_EQ(device_.started.size(), 2u);
  EXPECT_EQ(device_.started[1], Root(kC) + "/video/" + name);
  // The switch also moves recordPath, the device's record folder and the monitor's watched disk to
  // C.
  EXPECT_EQ(settings_.recordPath, Root(kC) + "/video");
  EXPECT_EQ(device_.folder, settings_.recordPath);
  EXPECT_EQ(monitor_->watchedIndex(), kC);
  EXPECT_TRUE(monitor_->running());
  EXPECT_EQ(session_->recordState(), RecordingSession::kManual);
  EXPECT_EQ(test::ReadFile(device_.started[0]), Finished());

  source_.disks[kE].freeMB = 5000;
  RunLow(kC);  // from C on: E comes next
  ASSERT_EQ(device_.started.size(), 3u);
  EXPECT_EQ(device_.started[2], Root(kE) + "/video/" + name);
  // noDiskSpace stays 0 because a disk with room was found.
  EXPECT_EQ(settings_.noDiskSpace, 0);
}

// E already holds a file with the recording's name, so the new file gets "_2" before its
// extension: for example, DVD_x.mpg becomes DVD_x_2.mpg, while the old file is left untouched.
TEST_F(RecordingSessionTest, TheNextDiskNeverOverwritesAFileOfTheSameName) {
  settings_.noSpaceStop = 0;
  session_->StartManualRecording();
  const std::string name = Name(session_->currentFileName());
  const std::string other = Root(kE) + "/video/" + name;
  std::filesystem::create_directories(Folder(other));
  test::WriteFile(other, "last year's recording");
  RunLow(kD);
  ASSERT_EQ(device_.started.size(), 2u);
  EXPECT_EQ(Name(device_.started[1]), name.substr(0, name.size() - 4) + "_2.mpg");
  EXPECT_EQ(test::ReadFile(other), "last year's recording");
}

// C and E have only 10 MB each, so no switch is possible: the user gets kStrNoEnoughDisk,
// noDiskSpace becomes 1 and the monitor stops, but capture goes on in the first file.
TEST_F(RecordingSessionTest, NoMarkedDiskWithRoomTellsTheUserAndRecordsOn) {
  settings_.noSpaceStop = 0;
  source_.disks[kC].freeMB = 10;
  source_.disks[kE].freeMB = 10;
  session_->StartManualRecording();
  RunLow(kD);
  EXPECT_EQ(view_.messages, std::vector<int>{kStrNoEnoughDisk});
  EXPECT_EQ(settings_.noDiskSpace, 1);
  EXPECT_FALSE(monitor_->running());
  EXPECT_TRUE(device_.running());
  EXPECT_EQ(device_.started.size(), 1u);
  EXPECT_EQ(session_->recordState(), RecordingSession::kManual);
}

// While idle, a low disk only moves recordPath, here to E, the next disk after D that has room; no
// capture starts.
TEST_F(RecordingSessionTest, WhileIdleASwitchOnlyMovesTheRecordFolder) {
  settings_.noSpaceStop = 0;
  RunLow(kD);
  EXPECT_EQ(settings_.recordPath, Root(kE) + "/video");
  EXPECT_TRUE(device_.started.empty());
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
}

// With noSpaceStop 1, low space stops the recording and closes the file cleanly; recordPath stays
// on D and the log names D's root.
TEST_F(RecordingSessionTest, StopOnNotEnoughSpaceEndsTheRecordingCleanly) {
  settings_.noSpaceStop = 1;
  session_->StartManualRecording();
  const std::string file = session_->currentFileName();
  RunLow(kD);
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
  EXPECT_EQ(test::ReadFile(file), Finished());
  EXPECT_EQ(view_.messages, std::vector<int>{kStrNoEnoughDisk});
  EXPECT_EQ(device_.previews, 1);
  EXPECT_EQ(settings_.recordPath, Root(kD) + "/video");  // no switch
  EXPECT_TRUE(LogMentions("MB left on " + Root(kD)));
  clock_.Advance(10000);  // idle: later messages change nothing
  EXPECT_EQ(view_.messages.size(), 1u);
}

// The low-disk message names disk C while the monitor watches D, so the test expects no new file
// and no change of watched disk. ProcessPending delivers it without moving the clock.
TEST_F(RecordingSessionTest, AMessageAboutADiskNoLongerWatchedIsIgnored) {
  settings_.noSpaceStop = 0;
  session_->StartManualRecording();
  loop_.Post(session_->target(), kWmDiskLow, kC, 10);
  loop_.ProcessPending();
  EXPECT_EQ(device_.started.size(), 1u);
  EXPECT_EQ(monitor_->watchedIndex(), kD);
}

// A writer error or a stream that stalls ends the recording: the file is
// closed with what was written, the user sees "Record Failed", the log
// says why, and the session is idle again.
TEST_F(RecordingSessionTest, WriteErrorsAndStallsEndTheRecordingAndSayWhy) {
  // Faults go through device_.fault, which TakeFault hands out once; the stall case instead
  // freezes the byte count the fake reports.
  struct Case {
    std::optional<RecordFault> fault;
    const char* logged;
    uint64_t noticedWithinMs;
  } cases[] = {
      {RecordFault{Kind::kWriteError, "access to the file was denied"}, "denied", 1000},
      {RecordFault{Kind::kDeviceLost, "the capture device was removed"}, "removed", 1000},
      {std::nullopt, "no data has reached the file", 6000},  // the stall
  };
  for (const Case& c : cases) {
    view_.statuses.clear();
    ASSERT_TRUE(session_->StartScheduledRecording());
    const std::string file = session_->currentFileName();
    clock_.Advance(3000);
    if (c.fault) {
      device_.fault = c.fault;
    } else {
      // The stall begins 3 s in. At 4 s stalled the session must still be recording, and 6 s later
      // it must be idle.
      device_.stalled = true;
      clock_.Advance(4000);
      EXPECT_EQ(session_->recordState(), RecordingSession::kScheduled) << "not yet 5 s";
    }
    clock_.Advance(c.noticedWithinMs);
    EXPECT_EQ(session_->recordState(), RecordingSession::kIdle) << c.logged;
    EXPECT_FALSE(device_.running());
    EXPECT_EQ(test::ReadFile(file), Finished()) << c.logged;
    // Failures during a recording show kStrRecordFailed for 5000 ms, and the log must name both
    // the reason and the file.
    EXPECT_EQ(view_.statuses, (std::vector<std::pair<int, int>>{{kStrRecordFailed, 5000}}));
    EXPECT_FALSE(view_.indicator);
    EXPECT_TRUE(LogMentions(c.logged)) << c.logged;
    EXPECT_TRUE(LogMentions(file)) << c.logged;
    device_.stalled = false;
  }
  // All three passes were scheduled, so the schedule-end hook ran once per pass.
  EXPECT_EQ(scheduleEnds_, 3);
  EXPECT_EQ(device_.previews, 2);  // not after the device went away
}

// D reports no free space and a disk-full fault arrives; the next disk with room is E, so
// recording carries on there under the same name with no status shown.
TEST_F(RecordingSessionTest, ADiskFullErrorSwitchesDisksWhenAnotherMarkedDiskHasRoom) {
  settings_.noSpaceStop = 0;
  session_->StartManualRecording();
  const std::string name = Name(session_->currentFileName());
  source_.disks[kD].freeMB = 0;
  device_.fault = RecordFault{Kind::kDiskFull, "the disk is full"};
  clock_.Advance(1000);
  ASSERT_EQ(device_.started.size(), 2u);
  EXPECT_EQ(device_.started[1], Root(kE) + "/video/" + name);
  EXPECT_EQ(session_->recordState(), RecordingSession::kManual);
  EXPECT_TRUE(view_.statuses.empty());
  EXPECT_EQ(monitor_->watchedIndex(), kE);

  // No other disk with room: the recording ends and says why.
  source_.disks[kC].freeMB = 0;
  // With C and D both empty there is nowhere to go: the recording on E stops with a failure
  // status, and its file is closed cleanly.
  source_.disks[kD].freeMB = 0;
  device_.fault = RecordFault{Kind::kDiskFull, "the disk is full"};
  clock_.Advance(1000);
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
  EXPECT_EQ(view_.statuses, (std::vector<std::pair<int, int>>{{kStrRecordFailed, 5000}}));
  EXPECT_EQ(test::ReadFile(device_.started[1]), Finished());
}

// When the next file after the limit cannot start, the state stays manual with the indicator off
// and no capture running, so the button is still needed to end it.
TEST_F(RecordingSessionTest, ANextFileThatCannotStartKeepsTheStateAndSaysSo) {
  settings_.maxLength = 1;
  settings_.maxStop = 0;
  session_->StartManualRecording();
  device_.failStarts = true;
  clock_.Advance(60000);
  EXPECT_EQ(session_->recordState(), RecordingSession::kManual);
  EXPECT_EQ(view_.statuses, (std::vector<std::pair<int, int>>{{kStrRecordFailed, 1500}}));
  EXPECT_FALSE(view_.indicator);
  EXPECT_FALSE(device_.running());
  session_->RecordToggle();  // the button ends it
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
}

// A maxLength of 0 sets no limit: 10 s later the first file is still the only one.
TEST_F(RecordingSessionTest, ADamagedMaximumLengthSetsNoLimit) {
  settings_.maxLength = 0;
  settings_.maxStop = 0;
  session_->StartManualRecording();
  clock_.Advance(10000);
  EXPECT_EQ(device_.started.size(), 1u);
}

// Besides taking the text after the last slash, the cases expect an empty result for a bare
// ".mpg", a name without an extension, a path ending in a slash and an empty string.
TEST(RecordFileNamePartTest, KeepsTheNameAfterTheLastSlash) {
  struct Case {
    const char* name;
    const char* part;
  } cases[] = {
      {"/d/video/DVD_0701_203005.mpg", "DVD_0701_203005.mpg"},
      {"DVD_0701.mpg", "DVD_0701.mpg"},
      {".mpg", ""},
      {"noextension", ""},
      {"/d/video/", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordFileNamePart(c.name), c.part) << c.name;
  }
}

}  // namespace
}  // namespace brisk
