// The tray program's logic on the manual clock with a fake window, remote
// and mixer: hand-over of a due entry, the keys, and a new day.

#include "schedule/TrayProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/ManualClock.h"
#include "schedule/PlanFile.h"
#include "tests/platform/TempDir.h"
#include "tests/schedule/AlarmFixture.h"
#include "tests/schedule/ScheduleFakes.h"

namespace brisk {
namespace {

using test::kFixtureNoon;
using test::Once;
using test::Weekly;

// Open succeeds only while present is set and counts every attempt.
class FakeRemote : public RemoteKeySource {
 public:
  bool Open(EventLoop&, TargetId) override {
    ++opens;
    open = present;
    return open;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  bool present = true;
  bool open = false;
  int opens = 0;
};

// Volume calls fail; card and line mute are kept in fields so tests can read back what the tray
// set.
class FakeMixer : public MixerBackend {
 public:
  std::vector<std::string> Cards() override { return {"HDA Intel"}; }
  bool GetVolume(int, uint32_t*) override { return false; }
  bool SetVolume(int, uint32_t) override { return false; }
  bool GetMute(int, bool* m) override {
    *m = muted;
    return true;
  }
  bool SetMute(int, bool m) override {
    muted = m;
    return true;
  }
  std::vector<MixerLine> Lines(int) override { return lines; }
  bool GetLineMute(int, const std::string& line, bool* m) override {
    *m = lineMuted[line];
    return true;
  }
  bool SetLineMute(int, const std::string& line, bool m) override {
    lineMuted[line] = m;
    return true;
  }
  bool muted = false;
  std::vector<MixerLine> lines;
  std::map<std::string, bool> lineMuted;
};

// Confirm records the question and returns the preset answer; ends and icon removals are counted.
class FakeTrayHost : public TrayHost {
 public:
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }
  void EndTray() override { ++ends; }
  void RemoveIcon() override { ++iconsRemoved; }
  bool answer = true;
  std::vector<std::string> questions;
  int ends = 0;
  int iconsRemoved = 0;
};

class TrayProgramTest : public ::testing::Test {
 protected:
  void Start() {
    // The table is saved before the tray is built, so Init reads these entries.
    ASSERT_TRUE(table_.Save(dir_.File(MRecObjTable::kFileName)));
    auto mixer = std::make_unique<FakeMixer>();
    mixer->lines = lines_;
    // The tray owns the mixer; this raw pointer is valid only while tray_ exists.
    mixer_ = mixer.get();
    tray_ = std::make_unique<TrayProgram>(
        loop_, host_, dir_.path(),
        [](int id) { return id == 61446 ? std::string("Shut down?") : std::string(); }, remote_,
        std::move(mixer));
    tray_->Init();
  }
  void Wait(int64_t seconds) {
    for (int64_t i = 0; i < seconds; ++i) {
      // Advancing one second at a time and running pending events after each lets every timer due
      // in the span fire in order.
      clock_.Advance(1000);
      loop_.ProcessPending();
    }
  }

  // A fixed UTC zone keeps the midnight arithmetic independent of the machine.
  test::ScopedTimeZone zone_{"UTC0"};
  test::TempDir dir_;
  ManualClock clock_{0, kFixtureNoon};
  EventLoop loop_{clock_};
  FakeTrayHost host_;
  FakeRemote remote_;
  FakeMixer* mixer_ = nullptr;
  MRecObjTable table_;
  std::vector<MixerLine> lines_;
  std::unique_ptr<TrayProgram> tray_;
};

TEST_F(TrayProgramTest, ADueEntryIsHandedOverToTheMainProgram) {
  table_.Add(Once("News", kFixtureNoon + 30, 600));
  Start();
  EXPECT_TRUE(remote_.IsOpen());
  // The entry is due 30 s after start: nothing at 29 s, hand-over by 31 s.
  Wait(29);
  EXPECT_FALSE(tray_->launchMain());
  Wait(2);
  EXPECT_TRUE(tray_->launchMain());
  EXPECT_FALSE(tray_->shutDownAtExit());
  EXPECT_EQ(host_.ends, 1);
  EXPECT_EQ(host_.iconsRemoved, 1);
  EXPECT_FALSE(remote_.IsOpen());
  MRecObjTable back;
  back.Add(Once("News", kFixtureNoon + 30, 600));
  // The hand-over wrote a plan file that Take accepts against a table holding the same entry.
  std::optional<MRecObj> plan = PlanFile::Take(dir_.File(PlanFile::kFileName), back);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->name, "News");
  EXPECT_EQ(plan->startTime, kFixtureNoon + 30);
  EXPECT_EQ(plan->length, 600);
}

TEST_F(TrayProgramTest, AnEntryAlreadyRunningGivesOnlyAnEndWhichDoesNothing) {
  // The entry started 60 s before the clock and ends 60 s after it, so only its end falls in the
  // 90 s waited.
  table_.Add(Once("Started", kFixtureNoon - 60, 120));
  Start();
  Wait(90);
  EXPECT_FALSE(tray_->launchMain());
  EXPECT_EQ(host_.ends, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File(PlanFile::kFileName)));
}

TEST_F(TrayProgramTest, TomorrowsWeeklyEntryStartsWhenTheTrayRunsPastMidnight) {
  constexpr uint8_t kThursday = 1 << 5;
  // 12:00 Wednesday; the entry is Thursdays at 00:10.
  table_.Add(Weekly("Late show", kThursday, kFixtureNoon + 12 * 3600 + 600, 300));
  Start();
  // 12 hours and 590 s is ten seconds before 00:10 Thursday.
  Wait(12 * 3600 + 590);
  EXPECT_FALSE(tray_->launchMain());
  Wait(20);
  EXPECT_TRUE(tray_->launchMain());
}

TEST_F(TrayProgramTest, RemoteKeys) {
  struct Case {
    int code;
    bool launch;
    bool end;
  } cases[] = {{8, true, true},    {16, true, true},  {40, true, true},    {48, false, true},
               {128, false, true}, {7, false, false}, {179, false, false}, {50, false, false}};
  for (const Case& c : cases) {
    // The host is reset and the tray destroyed per case, so each code's counts start from zero.
    host_ = FakeTrayHost();
    Start();
    tray_->OnRemoteKey(c.code);
    EXPECT_EQ(tray_->launchMain(), c.launch) << c.code;
    EXPECT_EQ(host_.ends, c.end ? 1 : 0) << c.code;
    tray_.reset();
  }
  Start();
  tray_->OnRemoteKey(96);
  EXPECT_TRUE(mixer_->muted);  // no line input: the whole card
  tray_->OnRemoteKey(96);
  EXPECT_FALSE(mixer_->muted);
}

TEST_F(TrayProgramTest, MuteKeyTogglesTheLineInput) {
  // lines_ must be set before Start, which copies them into the new mixer.
  lines_ = {{"Master", false}, {"Line", true}};
  Start();
  tray_->OnRemoteKey(96);
  EXPECT_TRUE(mixer_->lineMuted["Line"]);
  EXPECT_FALSE(mixer_->muted);
  tray_->OnRemoteKey(96);
  EXPECT_FALSE(mixer_->lineMuted["Line"]);
}

TEST_F(TrayProgramTest, ShutdownKeyAsksAndThenPowersOffWithoutTheMainProgram) {
  Start();
  host_.answer = false;
  // 178 asks with the text for id 61446; a "no" leaves the tray running.
  tray_->OnRemoteKey(178);
  EXPECT_EQ(host_.questions, std::vector<std::string>{"Shut down?"});
  EXPECT_EQ(host_.ends, 0);
  host_.answer = true;
  tray_->OnRemoteKey(178);
  EXPECT_TRUE(tray_->shutDownAtExit());
  EXPECT_FALSE(tray_->launchMain());
  EXPECT_EQ(host_.ends, 1);
}

TEST_F(TrayProgramTest, TheRemoteFollowsTheBox) {
  remote_.present = false;
  Start();
  EXPECT_FALSE(remote_.IsOpen());
  remote_.present = true;
  // A device arriving reopens the remote now that it is present; a removal closes it.
  tray_->OnDeviceChange(true);
  EXPECT_TRUE(remote_.IsOpen());
  tray_->OnDeviceChange(false);
  EXPECT_FALSE(remote_.IsOpen());
  tray_->OnCommand(TrayProgram::kRunCommand);
  EXPECT_TRUE(tray_->launchMain());
}

}  // namespace
}  // namespace brisk
