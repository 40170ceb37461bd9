// The main program without a window toolkit: the application object on the
// virtual box, driven over its instance channel by tools/brisk-ctl, with a
// scripted front end. The loop runs on the real clock here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/MervoBoxApp.h"
#include "components/Components.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/FakeDiskSource.h"
#include "platform/FakePowerSwitch.h"
#include "platform/InstanceClient.h"
#include "schedule/PlanFile.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// The counters are atomic so they can be written and read on different threads.
class CountingHost : public ViewHost {
 public:
  void Activate() override { ++activations; }
  void CloseFrame() override { closed = true; }
  std::atomic<int> activations{0};
  std::atomic<bool> closed{false};
};

// Tools are looked for in the folder of the running test binary.
std::string ToolPath(const char* name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Runs a command line and gives its output and exit code.
std::pair<std::string, int> RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    out += buffer;
  }
  const int status = pipe != nullptr ? ::pclose(pipe) : -1;
  // -1 when popen failed or the command did not exit normally; otherwise the command's own exit
  // status.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class AppTest : public ::testing::Test {
 protected:
  // Components are registered once per suite; the compressor devices added here are removed again
  // in TearDownTestSuite.
  static void SetUpTestSuite() {
    RegisterComponents(ClassRegistry::Instance());
    compressors_ = RegisterCompressorDevices(DeviceEnumerator::Instance());
  }
  static void TearDownTestSuite() {
    for (uint64_t id : compressors_) {
      DeviceEnumerator::Instance().Remove(id);
    }
  }
  AppTest() {
    // The ini is written before the virtual box starts, so the box starts plugged in and with a
    // tuner.
    std::ofstream(dir_.File("VirtualBrisk.ini")) << "[Box]\r\nPluggedIn=1\r\nTuner=1\r\n";
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = name_;
    box_ = VirtualBrisk::Start(options);
    disks_.disks = {DiskInfo{"/", "root", "ext4", 100000, 50000}};
  }
  ~AppTest() override {
    // The box is stopped before its shared state is removed.
    box_.reset();
    SharedBoxState::Remove(name_);
  }
  AppOptions Options() {
    AppOptions o;
    o.dataFolder = dir_.path();
    o.moduleFolder = ToolPath("");
    // Every name is built from name_, which holds the process id, so parallel test processes get
    // separate locks, channels and box state.
    o.lockName = name_ + "-lock";
    o.title = name_;
    o.trayTitle = name_ + " Tray";
    o.holdIdleInhibitor = false;
    o.disks = &disks_;
    // power_ keeps a raw pointer to the switch that the options hand over, so a test can read its
    // request count later.
    auto power = std::make_unique<FakePowerSwitch>();
    power_ = power.get();
    o.powerSwitch = std::move(power);
    // Programs are only recorded here, never started.
    o.startProgram = [this](const std::string& program) {
      started_.push_back(program);
      return true;
    };
    return o;
  }
  // Runs the loop while work runs on another thread; then stops the loop.
  template <class F>
  auto WhileRunning(EventLoop& loop, F work) {
    // The worker captures by reference and quits the loop when done. loop.Run blocks the test
    // thread meanwhile, so the app can answer a blocking brisk-ctl call, and result.get rethrows
    // any exception from the worker.
    auto result = std::async(std::launch::async, [&] {
      auto value = work();
      loop.Quit();
      return value;
    });
    loop.Run();
    return result.get();
  }
  std::string Ctl(const std::string& args) {
    // stderr is merged into the captured output, so a failing call's message appears in the
    // assertion text.
    return ToolPath("brisk-ctl") + " --to '" + name_ + "' " + args + " 2>&1";
  }

  static inline std::vector<uint64_t> compressors_;
  const std::string name_ = "AppTest-" + std::to_string(::getpid());
  test::TempDir dir_;
  FakeDiskSource disks_;
  std::unique_ptr<VirtualBrisk> box_;
  FakePowerSwitch* power_ = nullptr;
  std::vector<std::string> started_;
};

TEST_F(AppTest, ScriptsDriveTheProgramThroughItsChannel) {
  EventLoop loop;
  CountingHost host;
  CMervoBoxApp app(loop, host, Options());
  ASSERT_EQ(app.Start(), CMervoBoxApp::StartResult::kStarted);
  ASSERT_TRUE(app.view()->deviceReady());

  auto [state, stateCode] = WhileRunning(loop, [&] { return RunCommand(Ctl("state")); });
  ASSERT_EQ(stateCode, 0) << state;
  nlohmann::json reply = nlohmann::json::parse(state);
  EXPECT_EQ(reply["state"]["ViewMode"], 2);
  EXPECT_EQ(reply["state"]["RecordState"], 0);
  EXPECT_EQ(reply["state"]["DeviceReady"], true);
  EXPECT_EQ(reply["state"]["confirm"], nullptr);

  // command 1035 puts the session into recordState 1, as the next check shows.
  auto [recorded, recordCode] = WhileRunning(loop, [&] { return RunCommand(Ctl("command 1035")); });
  EXPECT_EQ(recordCode, 0) << recorded;
  EXPECT_EQ(app.view()->session().recordState(), 1);
  // brisk-ctl exits with 1 for key 300.
  EXPECT_EQ(WhileRunning(loop, [&] { return RunCommand(Ctl("key 300")); }).second, 1);

  // A remote key pressed on the box reaches the view through the poller.
  auto [pressed, pressCode] =
      RunCommand(ToolPath("brisk-virtual") + " --name " + name_ + " key 56 2>&1");
  ASSERT_EQ(pressCode, 0) << pressed;
  // brisk-virtual talks to the box rather than the app, so it ran without the loop; the loop now
  // runs up to 200 × 25 ms = 5 s so the poller's key can reach the view.
  WhileRunning(loop, [&] {
    for (int i = 0; i < 200 && !app.view()->fullScreen(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
  });
  EXPECT_TRUE(app.view()->fullScreen());

  // A second copy brings the first to the front and ends.
  auto second = WhileRunning(loop, [&] {
    // The second copy runs on the worker thread with its own loop while the first copy's loop
    // keeps running.
    EventLoop otherLoop;
    CountingHost otherHost;
    // Options() replaces power_ with the new copy's switch, so the first copy's pointer is saved
    // beforehand.
    FakePowerSwitch* first = power_;
    AppOptions options = Options();
    power_ = first;  // the first copy's switch is the one looked at
    CMervoBoxApp other(otherLoop, otherHost, std::move(options));
    return other.Start();
  });
  EXPECT_EQ(second, CMervoBoxApp::StartResult::kOtherInstance);
  // The second copy's request to come to the front is handled here, on the first copy's loop.
  loop.ProcessPending();
  EXPECT_GE(host.activations.load(), 1);

  app.view()->RequestShutdown();
  // A requested shutdown makes Exit ask the power switch once and start the tray program; after
  // that nobody answers the channel and brisk-ctl exits with 2.
  EXPECT_TRUE(app.Exit());
  EXPECT_EQ(power_->requests, 1);
  EXPECT_EQ(started_, std::vector<std::string>{ToolPath("") + "/MervoTray"});
  EXPECT_EQ(WhileRunning(loop, [&] { return RunCommand(Ctl("state")); }).second, 2);
}

// A recording made live is opened and played back through the channel, and
// stills are taken from live video and from playback.
TEST_F(AppTest, RecordThenPlayBackAndTakeStills) {
  EventLoop loop;
  CountingHost host;
  CMervoBoxApp app(loop, host, Options());
  ASSERT_EQ(app.Start(), CMervoBoxApp::StartResult::kStarted);
  CMervoBoxView& view = *app.view();
  view.settings().snapPath = dir_.File("picture");
  // The loop runs for 800 ms so that pictures have arrived before the first still.
  WhileRunning(loop, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // pictures come
    return 0;
  });
  EXPECT_TRUE(view.snap().Run()) << "a still of the live picture";
  WhileRunning(loop, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the shared command clock
    return 0;
  });
  view.OnCommand(1035);
  ASSERT_EQ(view.session().recordState(), 1);
  const std::string file = view.session().currentFileName();
  WhileRunning(loop, [&] {
    // Waits until the recording reaches 300 KiB, or at most 200 × 25 ms = 5 s.
    for (int i = 0; i < 200 && std::filesystem::file_size(file) < 300 * 1024; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
  });
  WhileRunning(loop, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the debounce
    return 0;
  });
  view.OnCommand(1035);
  ASSERT_EQ(view.session().recordState(), 0);

  auto [opened, openCode] =
      WhileRunning(loop, [&] { return RunCommand(Ctl("open '" + file + "'")); });
  ASSERT_EQ(openCode, 0) << opened;
  EXPECT_EQ(view.viewMode(), CMervoBoxView::kPlayback);
  EXPECT_GT(view.playbackDuration(), 0);
  WhileRunning(loop, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return 0;
  });
  EXPECT_TRUE(view.snap().Run()) << "a still of playback";
  std::vector<std::string> stills;
  // One still from live video and one from playback are expected in the picture folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("picture"))) {
    stills.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(stills.size(), 2u) << ::testing::PrintToString(stills);
  app.Exit();
}

TEST_F(AppTest, ADueEntryFromThePlanRecordsAtStart) {
  // The entry started 60 s ago and lasts 600 s, so it is already due when the app starts; the
  // table and the plan file are both written before Start.
  MRecObj entry = MRecObj::New(std::time(nullptr) - 60);
  entry.name = "Tray hand-over";
  entry.length = 600;
  entry.sourceIndex = 1;
  entry.formatName = "VCD";
  MRecObjTable table;
  table.Add(entry);
  ASSERT_TRUE(table.Save(dir_.File(MRecObjTable::kFileName)));
  ASSERT_TRUE(PlanFile::Write(dir_.File(PlanFile::kFileName), entry));
  EventLoop loop;
  CountingHost host;
  CMervoBoxApp app(loop, host, Options());
  ASSERT_EQ(app.Start(), CMervoBoxApp::StartResult::kStarted);
  // The entry from the plan starts recording during Start, with recordState 2, and the plan file
  // has been deleted.
  EXPECT_EQ(app.view()->session().recordState(), 2);
  EXPECT_EQ(app.view()->scheduleRunner().runningScheduleName(), "Tray hand-over");
  EXPECT_FALSE(std::filesystem::exists(dir_.File(PlanFile::kFileName)));
  app.Exit();
  EXPECT_EQ(power_->requests, 0);
}

TEST_F(AppTest, MissingResourcesEndTheStart) {
  EventLoop loop;
  CountingHost host;
  AppOptions o = Options();
  // The module folder points at the temporary folder, which holds no resource module, so Start
  // stops with kNoResources.
  o.moduleFolder = dir_.path();  // no resource module here
  CMervoBoxApp app(loop, host, std::move(o));
  EXPECT_EQ(app.Start(), CMervoBoxApp::StartResult::kNoResources);
  EXPECT_EQ(std::string(ResourceModule::kLoadFailedText), "Can't load Resource!");
}

}  // namespace
}  // namespace brisk
