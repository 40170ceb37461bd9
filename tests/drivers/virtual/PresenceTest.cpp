/*
 * Follows the box's presence as programs see it: the devices the enumerator lists, and the arrival
 * and removal notices it sends. Plugging is driven by the config, by the tool through the shared
 * state, and by the box's own watcher. The shared state file is also checked for how it handles
 * damaged contents and the capture claim. Listen records each notice as a plus or minus followed
 * by the device's FriendlyName, in arrival order.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "graph/DeviceInterfaces.h"
#include "tests/drivers/virtual/BoxFixture.h"

extern char** environ;

namespace brisk::test {
namespace {

// Returns the tool's exit status, or -1 when spawning fails or the tool ends abnormally.
int RunTool(std::vector<std::string> args) {
  std::string program = BRISK_VIRTUAL_TOOL;
  std::vector<char*> argv{program.data()};
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PresenceTest : public BoxFixture {
 protected:
  // Derived members are destroyed before the base destructor runs. The box must therefore go while
  // notices_ still exists, because the listener writes the box's removal notices into it.
  ~PresenceTest() override { box_.reset(); }  // its removal notices come to notices_
  void Listen() {
    enumerator_.AddListener([this](DeviceEnumerator::Change change, const DeviceMoniker& m) {
      std::string name;
      m.Read("FriendlyName", &name);
      notices_.push_back((change == DeviceEnumerator::Change::kArrival ? "+" : "-") + name);
    });
  }
  std::vector<std::string> Names(const Guid& category) {
    std::vector<DeviceMoniker> devices;
    enumerator_.Enumerate(category, &devices);
    std::vector<std::string> names;
    for (const DeviceMoniker& m : devices) {
      std::string name;
      m.Read("FriendlyName", &name);
      names.push_back(name);
    }
    return names;
  }
  std::vector<std::string> notices_;
};

TEST_F(PresenceTest, APluggedBoxHasACaptureDeviceAndACrossbar) {
  Listen();
  StartBox();
  EXPECT_EQ(Names(CLSID_VideoInputDeviceCategory), std::vector<std::string>{"Halvard Brisk"});
  EXPECT_EQ(Names(AM_KSCATEGORY_CROSSBAR), std::vector<std::string>{"Halvard Brisk Crossbar"});
  // The capture device arrives before its crossbar.
  EXPECT_EQ(notices_, (std::vector<std::string>{"+Halvard Brisk", "+Halvard Brisk Crossbar"}));
  auto capture = Capture();
  ASSERT_TRUE(capture);
  EXPECT_NE(capture->FindPin("Video Preview"), nullptr);
  EXPECT_EQ(capture->FindPin("Video Preview")->Category(), PIN_CATEGORY_PREVIEW);
  EXPECT_EQ(capture->FindPin("Mpeg Out")->Category(), PIN_CATEGORY_CAPTURE);
  EXPECT_NE(capture->FindPin("Audio Preview"), nullptr);
  auto crossbar = Bind(AM_KSCATEGORY_CROSSBAR);
  EXPECT_NE(Query<IAMCrossbar>(crossbar), nullptr);
  // The driver value for the bitrate unit travels in the property bag.
  std::vector<DeviceMoniker> devices;
  enumerator_.Enumerate(CLSID_VideoInputDeviceCategory, &devices);
  std::string old;
  // With no config file, the bag holds "1".
  ASSERT_TRUE(devices.front().Read("OldEncoderBitrateInterface", &old));
  EXPECT_EQ(old, "1");
}

TEST_F(PresenceTest, ConfigSaysUnpluggedAndTheToolPlugsAndUnplugs) {
  Listen();
  StartBox("[Box]\nPluggedIn=0\nOldBitrateInterface=0\n");
  // PluggedIn=0 keeps both devices out of the enumerator from the start, so Poll has no change to
  // report.
  EXPECT_TRUE(Names(CLSID_VideoInputDeviceCategory).empty());
  EXPECT_FALSE(box_->Poll());

  // The tool changes the shared state named by --name. Poll picks the change up once and reports
  // true.
  ASSERT_EQ(RunTool({"--name", stateName_, "plug"}), 0);
  EXPECT_TRUE(box_->Poll());
  EXPECT_FALSE(box_->Poll()) << "one change, one notice";
  EXPECT_EQ(Names(CLSID_VideoInputDeviceCategory), std::vector<std::string>{"Halvard Brisk"});
  auto capture = Capture();
  ASSERT_TRUE(capture);

  ASSERT_EQ(RunTool({"--name", stateName_, "unplug"}), 0);
  EXPECT_TRUE(box_->Poll());
  EXPECT_TRUE(Names(CLSID_VideoInputDeviceCategory).empty());
  EXPECT_TRUE(Names(AM_KSCATEGORY_CROSSBAR).empty());
  // A filter bound before the box went reports that it is gone.
  uint32_t support = 0;
  // A filter held from before the unplug still answers calls, but only with kDeviceNotConnected.
  EXPECT_EQ(Query<IKsPropertySet>(capture)->QuerySupported(kEncoderPropertySet, 0, &support),
            kDeviceNotConnected);

  // follow hands the decision back to the config, which says unplugged, so nothing changes.
  ASSERT_EQ(RunTool({"--name", stateName_, "follow"}), 0);
  EXPECT_FALSE(box_->Poll()) << "the config still says unplugged";
  // Removals come in the reverse order of arrivals, with the crossbar first.
  EXPECT_EQ(notices_, (std::vector<std::string>{"+Halvard Brisk", "+Halvard Brisk Crossbar",
                                                "-Halvard Brisk Crossbar", "-Halvard Brisk"}));
}

TEST_F(PresenceTest, TheWatcherFollowsPlugging) {
  std::mutex lock;
  std::condition_variable changed;
  int removals = 0;
  // The listener may be called from the box's watcher, so the count and the notify happen under
  // the lock.
  enumerator_.AddListener([&](DeviceEnumerator::Change change, const DeviceMoniker&) {
    std::lock_guard guard(lock);
    removals += change == DeviceEnumerator::Change::kRemoval ? 1 : 0;
    changed.notify_all();
  });
  VirtualBriskOptions options;
  options.programDirectory = dir_.path();
  options.stateName = stateName_;
  options.enumerator = &enumerator_;
  // With watchIntervalMs set, the box polls on its own, so the test never calls Poll.
  options.watchIntervalMs = 5;
  box_ = VirtualBrisk::Start(options);
  ASSERT_TRUE(box_->SetPlugged(false));
  {
    std::unique_lock guard(lock);
    // Unplugging removes the capture device and the crossbar, two removals, and the wait gives up
    // after 10 seconds.
    EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return removals == 2; }));
  }
  // The box goes while lock, changed and removals, which the listener holds by reference, are
  // still alive.
  box_.reset();
}

TEST_F(PresenceTest, TheToolPrintsStateAndRefusesNonsense) {
  StartBox();
  // state exits 0. An unknown command, a non-numeric key code and a missing key code each exit 2.
  EXPECT_EQ(RunTool({"--name", stateName_, "--dir", dir_.path(), "state"}), 0);
  EXPECT_EQ(RunTool({"--name", stateName_, "jump"}), 2);
  EXPECT_EQ(RunTool({"--name", stateName_, "key", "x1"}), 2);
  EXPECT_EQ(RunTool({"--name", stateName_, "key"}), 2);
}

// Another program may cut the shared state file short at any time: every
// access then finds it damaged, resets it and carries on (no bus error).
TEST_F(PresenceTest, ATruncatedOrForeignStateFileIsReset) {
  // Opened without a box, directly on the shared state of this test's name.
  auto state = SharedBoxState::Open(stateName_);
  ASSERT_TRUE(state);
  ASSERT_TRUE(state->InjectKey(0x11));
  ASSERT_EQ(::truncate(state->path().c_str(), 0), 0);
  // After truncation the state reads as empty, and the queued 0x11 is gone.
  EXPECT_EQ(state->PendingKeys(), 0);
  EXPECT_FALSE(state->TakeKey());
  ASSERT_TRUE(state->InjectKey(0x12));
  ASSERT_TRUE(state->SetPlugOverride(false));
  // A foreign file of the right size but not ours is reset too.
  std::ofstream(state->path(), std::ios::binary | std::ios::trunc)
      << std::string(sizeof(SharedBoxState::Block), '\xFF');
  // The key 0x12 queued before the overwrite is gone too.
  EXPECT_FALSE(state->PlugOverride());
  EXPECT_EQ(state->PendingKeys(), 0);
  ASSERT_TRUE(state->InjectKey(0x13));
  // After a reset the queue works normally: a key put in comes out once.
  EXPECT_EQ(state->TakeKey(), std::optional<uint8_t>(0x13));
}

// Capture streaming is claimed by one process at a time (here two opens
// stand for two processes); one process may claim it again.
TEST_F(PresenceTest, CaptureStreamingIsClaimedByOneAtATime) {
  auto first = SharedBoxState::Open(stateName_);
  auto second = SharedBoxState::Open(stateName_);
  ASSERT_TRUE(first && second);
  // Claims count per opener. The first opener takes it twice and must release twice before the
  // second can claim.
  ASSERT_TRUE(first->ClaimCapture());
  EXPECT_TRUE(first->ClaimCapture());
  EXPECT_FALSE(second->ClaimCapture());
  first->ReleaseCapture();
  EXPECT_FALSE(second->ClaimCapture());
  first->ReleaseCapture();
  EXPECT_TRUE(second->ClaimCapture());
  second->ReleaseCapture();
}

}  // namespace
}  // namespace brisk::test
