// The main view on the virtual box, driven by a scripted front end and the
// manual clock: start-up, the command table, remote keys, device removal
// and arrival, and the shutdown sequence.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/MervoBoxView.h"
#include "app/RemoteKeys.h"
#include "app/ViewCommands.h"
#include "components/Components.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/FakeDiskSource.h"
#include "platform/ManualClock.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// The front end: remembers what it was asked to show and answers boxes
// from a script (OK when the script is empty).
class ScriptHost : public ViewHost {
 public:
  // Each box is answered at once, with no clock time passing; an empty script means OK, so
  // confirmations in tests that set no answers go through.
  void RunModal(MessageBox& box) override {
    boxes.push_back(box.text);
    box.answered = true;
    box.ok = answers.empty() ? true : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
  }
  void OpenSettings(const std::string& caption) override { pages.push_back(caption); }
  void PopupMenu(const std::string& name) override { menus.push_back(name); }
  void ShowAbout() override { ++abouts; }
  void SetFullScreen(bool on) override { fullScreen = on; }
  void CloseFrame() override { closed = true; }

  std::deque<bool> answers;
  std::vector<std::string> boxes;
  std::vector<std::string> pages;
  std::vector<std::string> menus;
  int abouts = 0;
  bool fullScreen = false;
  bool closed = false;
};

// Ids the tests check return fixed text; any other id returns "string N", so a test can tell which
// id was looked up, e.g. caption "string 11" for command 4004.
std::string Strings(int id) {
  switch (id) {
    case 2:
      return "No Device";
    case 9:
      return "Advanced";
    case 15:
      return "Tv";
    case 16:
      return "Video";
    case 46:
      return "Computer will shut down, sure to do?";
    case 35055:
      return "Recording! Do you want to switch video?";
    case 35087:
      return "The capture device was removed.";
    case 35088:
      return "The capture device was changed.";
    default:
      return "string " + std::to_string(id);
  }
}

class MainViewTest : public ::testing::Test {
 protected:
  // Registration is process-wide, so it is done once per suite; the compressor ids are kept so
  // that teardown can take them out of the shared enumerator.
  static void SetUpTestSuite() {
    RegisterComponents(ClassRegistry::Instance());
    compressors_ = RegisterCompressorDevices(DeviceEnumerator::Instance());
  }
  static void TearDownTestSuite() {
    for (uint64_t id : compressors_) {
      DeviceEnumerator::Instance().Remove(id);
    }
  }
  // The view is dropped before the box, and both before the shared state is removed and before the
  // loop, clock and temporary folder members are destroyed.
  ~MainViewTest() override {
    view_.reset();
    box_.reset();
    SharedBoxState::Remove(StateName());
  }
  // The process id in the name keeps test processes that run at the same time from sharing one box
  // state.
  static std::string StateName() { return "MainViewTest-" + std::to_string(::getpid()); }

  // The box (with or without a tuner), the files of the data folder, then
  // the view's initialisation.
  void Start(bool tuner = true, const std::string& settings = "") {
    // CRLF lines as in the program's own files; Tuner=0 gives a box without a tuner.
    std::ofstream(dir_.File("VirtualBrisk.ini"))
        << "[Box]\r\nPluggedIn=1\r\nTuner=" << (tuner ? 1 : 0) << "\r\n";
    if (!settings.empty()) {
      std::ofstream(dir_.File("Mpeg2Param.ini")) << settings;
    }
    std::ofstream channels(dir_.File("TVChannel.txt"));
    channels << "[Channel]\r\n";
    // Channel i is at 55250 + 7000 * i, e.g. channel 2 at 69250; the start-up test expects these
    // 15 in the list.
    for (int i = 0; i < 15; ++i) {
      channels << i << "=" << (55250 + 7000 * i) << ",Chl-" << i << ",1\r\n";
    }
    channels.close();
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = StateName();
    box_ = VirtualBrisk::Start(options);
    disks_.disks = {DiskInfo{"/", "root", "ext4", 100000, 50000}};
    ViewEnvironment env;
    env.loop = &loop_;
    env.host = &host_;
    env.dataFolder = dir_.path();
    env.moduleFolder = dir_.path();
    env.strings = Strings;
    env.disks = &disks_;
    view_ = std::make_unique<CMervoBoxView>(std::move(env));
    ASSERT_TRUE(view_->Init());
  }
  // Moves the clock in 10 ms steps and pumps the loop after each one, so a timer fires within 10
  // ms of its due time; a count that is not a multiple of 10 is rounded up, e.g. 15 runs two
  // steps.
  void Pass(uint64_t ms) {
    for (uint64_t done = 0; done < ms; done += 10) {
      clock_.Advance(10);
      loop_.ProcessPending();
    }
  }

  static inline std::vector<uint64_t> compressors_;
  test::TempDir dir_;
  ManualClock clock_{100000};
  EventLoop loop_{clock_};
  ScriptHost host_;
  FakeDiskSource disks_;
  std::unique_ptr<VirtualBrisk> box_;
  std::unique_ptr<CMervoBoxView> view_;
};

TEST_F(MainViewTest, StartsToLiveVideoOnTheBox) {
  Start();
  EXPECT_TRUE(view_->deviceReady());
  EXPECT_EQ(view_->viewMode(), CMervoBoxView::kLive);
  EXPECT_EQ(view_->currentInput(), 2);
  EXPECT_EQ(view_->capture().currentMode(), 1);  // the preview runs
  // Without a tuner the list loses 4, and a saved MMSource of 4 then starts on 2.
  EXPECT_EQ(view_->inputs(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(view_->channels().list().size(), 15);
}

TEST_F(MainViewTest, TvInputWithoutATunerBecomesVideoIn) {
  Start(false, "[MMSource]\r\nMMSource=4\r\n");
  EXPECT_EQ(view_->currentInput(), 2);
  EXPECT_EQ(view_->inputs(), (std::vector<int>{1, 2}));
}

TEST_F(MainViewTest, RecordClicksWithinHalfASecondCountOnce) {
  Start();
  view_->OnCommand(1035);
  EXPECT_EQ(view_->session().recordState(), 1);
  // 300 ms is inside the 500 ms window; the 600 ms pass below is past it whether the window counts
  // from the first click or from the ignored one.
  Pass(300);
  view_->OnCommand(1035);  // ignored
  EXPECT_EQ(view_->session().recordState(), 1);
  Pass(600);
  view_->OnCommand(1035);
  EXPECT_EQ(view_->session().recordState(), 0);
}

TEST_F(MainViewTest, CommandsReachTheirHandlers) {
  Start();
  // Every command of the panels and menus has its handler.
  for (int id : {1035, 4111, 4112, 4113, 4114,  4083, 4082,  4086,  4079,  4080, 4081,  4087,
                 4088, 4089, 4085, 4090, 36773, 4091, 36774, 36776, 36775, 4092, 36772, 32777,
                 4300, 4125, 4031, 4002, 4003,  4004, 4005,  4006,  4007,  32771}) {
    EXPECT_TRUE(view_->commands().Has(id)) << id;
  }
  struct Case {
    int id;
    std::function<bool()> done;
  } cases[] = {
      {4002, [&] { return host_.pages.back() == "Video"; }},
      {4003, [&] { return host_.pages.back() == "Advanced"; }},
      {4007, [&] { return host_.pages.back() == "Tv"; }},
      {4004, [&] { return host_.pages.back() == "string 11"; }},
      {4005, [&] { return host_.pages.back() == "string 14"; }},
      {4006, [&] { return host_.pages.back() == "string 14"; }},
      {32771, [&] { return host_.abouts == 1; }},
      {32777, [&] { return view_->fullScreen() && host_.fullScreen; }},
      {4114, [&] { return view_->currentInput() == 4; }},
      {4090, [&] { return view_->settings().current == 1; }},
      {4091, [&] { return view_->settings().current == 0; }},
      {36773, [&] { return view_->settings().current == 1; }},
      {36776, [&] { return view_->settings().current == 0; }},
      {36775, [&] { return view_->settings().favor == 1; }},
      {4111, [&] { return view_->currentInput() == 1; }},
      {4300, [&] { return view_->viewMode() == CMervoBoxView::kLive; }},
  };
  for (const Case& c : cases) {
    // Cases run in table order and share one view, so each check sees the state left by the
    // earlier ones, e.g. 4090 moves the current channel to 1 and 4091 brings it back to 0.
    Pass(600);  // past the debounce of the input buttons
    ASSERT_TRUE(view_->commands().Has(c.id)) << c.id;
    view_->OnCommand(c.id);
    EXPECT_TRUE(c.done()) << c.id;
  }
}

TEST_F(MainViewTest, TwoRemoteDigitsTuneTheirNumberAndOneDigitWaits) {
  Start();
  view_->OnCommand(4114);
  ASSERT_EQ(view_->currentInput(), 4);
  view_->OnRemoteKey(RemoteKeys::kDigitCodes[1]);
  Pass(1000);
  view_->OnRemoteKey(RemoteKeys::kDigitCodes[2]);
  EXPECT_EQ(view_->osd().message().text(), "12");
  // Two digits tune between 190 and 210 ms after the second key; a lone digit waits between 2900
  // and 3100 ms before tuning to 7.
  Pass(190);
  EXPECT_NE(view_->settings().current, 12);
  Pass(20);
  EXPECT_EQ(view_->settings().current, 12);

  view_->OnRemoteKey(RemoteKeys::kDigitCodes[7]);
  Pass(2900);
  EXPECT_EQ(view_->settings().current, 12);
  Pass(200);
  EXPECT_EQ(view_->settings().current, 7);
}

TEST_F(MainViewTest, ConfirmedShutdownKeySavesEveryFileAndAsksForPowerOff) {
  Start();
  // The first box is answered Cancel; the next finds the script empty and gets OK.
  host_.answers = {false};
  view_->OnRemoteKey(16);  // cancelled
  EXPECT_FALSE(view_->shutdownRequested());
  view_->OnRemoteKey(178);  // confirmed
  EXPECT_EQ(host_.boxes.back(), "Computer will shut down, sure to do?");
  EXPECT_TRUE(view_->shutdownRequested());
  EXPECT_TRUE(host_.closed);
  // Only the existence of each file is checked, not its content.
  for (const char* file :
       {"Mpeg2Param.ini", "RecFormat.ini", "Prefilter.ini", "Schedule.ini", "TVChannel.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_.File(file))) << file;
  }
}

TEST_F(MainViewTest, DeviceRemovalAndArrivalAreTold) {
  Start();
  // The plug change reaches the view only after Poll and one pass of the loop.
  ASSERT_TRUE(box_->SetPlugged(false));
  ASSERT_TRUE(box_->Poll());
  loop_.ProcessPending();
  EXPECT_FALSE(view_->deviceReady());
  EXPECT_EQ(view_->viewMode(), CMervoBoxView::kPlayback);
  EXPECT_EQ(host_.boxes.back(), "The capture device was removed.");

  ASSERT_TRUE(box_->SetPlugged(true));
  ASSERT_TRUE(box_->Poll());
  loop_.ProcessPending();
  EXPECT_TRUE(view_->deviceReady());
  EXPECT_EQ(view_->viewMode(), CMervoBoxView::kLive);
  EXPECT_EQ(host_.boxes.back(), "The capture device was changed.");
}

TEST_F(MainViewTest, SwitchingInputWhileRecordingAsksFirst) {
  Start();
  view_->OnCommand(1035);
  ASSERT_EQ(view_->session().recordState(), 1);
  // The first switch is cancelled and leaves recording and input 2 as they were; the second finds
  // the script empty, so OK stops the recording and then switches.
  host_.answers = {false};
  Pass(600);
  view_->OnCommand(4111);
  EXPECT_EQ(host_.boxes.back(), "Recording! Do you want to switch video?");
  EXPECT_EQ(view_->session().recordState(), 1);
  EXPECT_EQ(view_->currentInput(), 2);
  Pass(600);
  view_->OnCommand(4111);  // OK: the recording stops first
  EXPECT_EQ(view_->session().recordState(), 0);
  EXPECT_EQ(view_->currentInput(), 1);
}

// The scan listens to the tuner: started on another input it switches to
// TV first, and finds the box's stations, not a lock at every frequency.
TEST_F(MainViewTest, ScanSelectsTheTunerAndFindsTheBoxStations) {
  Start();
  ASSERT_EQ(view_->currentInput(), 2);
  view_->OnCommand(4092);  // the question is answered OK
  EXPECT_EQ(view_->currentInput(), 4);
  ASSERT_TRUE(view_->channels().scan().scanning());
  // The scan ends without the manual clock moving, so the loop is pumped against a real 60 s
  // deadline instead of Pass.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (view_->channels().scan().scanning() && std::chrono::steady_clock::now() < deadline) {
    loop_.ProcessPending();
    std::this_thread::yield();
  }
  ASSERT_FALSE(view_->channels().scan().scanning());
  EXPECT_EQ(view_->channels().list().size(), 6);
}

}  // namespace
}  // namespace brisk
