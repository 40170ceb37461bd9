/*
 * Tests RemotePoller against KeyDevice, a capture filter whose ReadRemoteKey pops queued keys and
 * counts its calls under its own mutex, and SoundMixer with VolumeModel against FakeMixers, an
 * in-memory MixerBackend with per-card volume, mute and line maps. The poller tests run an
 * EventLoop until a target has received enough key messages, and use a NamedLock on
 * "Mutex_Remote_Control" from another thread to learn when the poller holds that lock. The mixer
 * tests check which card is chosen by name, the inverted slider, failing volume controls and
 * finding the line input within a limit on controls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>

#include "device/RemotePoller.h"
#include "device/SoundMixer.h"

namespace brisk {
namespace {

using namespace std::chrono_literals;

// A device whose receiver hands out queued keys.
class KeyDevice : public CaptureDeviceFilter {
 public:
  KeyDevice() : CaptureDeviceFilter(nullptr, DeviceFamily::kBrisk) { OnCreated(); }
  bool ReadRemoteKey(uint8_t* key) override {
    // Guards keys and reads, which the poller's thread reaches through this call while the test
    // thread checks them.
    std::lock_guard lock(mutex);
    ++reads;
    // An empty queue returns false and leaves key untouched.
    if (keys.empty()) {
      return false;
    }
    *key = keys.front();
    keys.pop_front();
    return true;
  }
  std::mutex mutex;
  std::deque<uint8_t> keys;
  int reads = 0;
};

TEST(RemotePollerTest, PostsEachKeyOnceWithItsLowByte) {
  EventLoop loop;
  std::vector<uintptr_t> got;
  TargetId window = loop.AddTarget([&](const Message& m) {
    EXPECT_EQ(m.message, kRemoteKeyMessage);
    // Each key arrives as wparam, with lparam always 0.
    EXPECT_EQ(m.lparam, 0);
    got.push_back(m.wparam);
    // Run returns only once the third key has arrived.
    if (got.size() == 3) {
      loop.Quit();
    }
  });
  KeyDevice device;
  // A kBrisk device polls every 140 ms.
  EXPECT_EQ(device.pollPeriodMs(), 140u);
  // 0xFF checks that the highest key byte comes through as 0xFF in the uintptr_t wparam.
  device.keys = {0x10, 0x11, 0xFF};
  RemotePoller poller(&device, &loop, window);
  poller.Start();
  poller.Start();  // a second start does nothing
  loop.Run();
  poller.Stop();
  EXPECT_EQ(got, (std::vector<uintptr_t>{0x10, 0x11, 0xFF}));
  // One read per pass: never more keys than passes.
  EXPECT_GE(device.reads, 3);
}

// The key is posted once the mutex is free again: at the moment of the post
// another thread can take it.
TEST(RemotePollerTest, PostsTheKeyAfterReleasingTheMutex) {
  EventLoop loop;
  std::atomic<int> postsWhileHeld{0};
  std::atomic<int> posts{0};
  // Counted as one post each time it runs: from another thread it tries the named lock with no
  // wait, and a failed try means the poller still held the lock when it posted.
  loop.SetWakeup([&] {
    auto free = std::async(std::launch::async, [] {
      NamedLock probe("Mutex_Remote_Control");
      const bool taken = probe.Wait(0);
      if (taken) {
        probe.Release();
      }
      return taken;
    });
    // free.get() blocks until the probe is done, so the count is settled before the wakeup
    // returns.
    postsWhileHeld += free.get() ? 0 : 1;
    ++posts;
  });
  TargetId window = loop.AddTarget([&](const Message&) { loop.Quit(); });
  KeyDevice device;
  device.keys = {0x2A};
  RemotePoller poller(&device, &loop, window);
  poller.Start();
  loop.Run();
  poller.Stop();
  EXPECT_GE(posts.load(), 1);
  // Every post must have found the lock free.
  EXPECT_EQ(postsWhileHeld.load(), 0);
}

TEST(RemotePollerTest, StopsWhileAnotherProgramHoldsTheMutex) {
  EventLoop loop;
  TargetId window = loop.AddTarget([](const Message&) {});
  KeyDevice device;
  device.keys = {1};
  NamedLock other("Mutex_Remote_Control");
  std::promise<void> held;
  std::promise<void> release;
  // The holder takes the lock before the poller starts and gives it up only when release is set.
  std::thread holder([&] {
    other.Wait(1000);
    held.set_value();
    release.get_future().wait();
    other.Release();
  });
  // The poller starts only after held is set, so it never sees the lock free.
  held.get_future().wait();
  RemotePoller poller(&device, &loop, window);
  poller.Start();
  // Stop runs on its own thread so that a hang shows up as a timeout instead of blocking the test.
  auto stopped = std::async(std::launch::async, [&] { poller.Stop(); });
  // Ends after at most one more mutex wait (1 s), well within this bound.
  EXPECT_EQ(stopped.wait_for(10s), std::future_status::ready);
  // The lock is let go only after the wait on Stop.
  release.set_value();
  holder.join();
  // The poller never got the lock, so ReadRemoteKey was never called.
  EXPECT_EQ(device.reads, 0);  // no read without the mutex
}

// noControl names one card index whose volume read fails and whose volume write is stored but
// reported as failed; the default -1 matches no card.
class FakeMixers : public MixerBackend {
 public:
  explicit FakeMixers(std::vector<std::string> cards) : cards_(std::move(cards)) {}
  std::vector<std::string> Cards() override { return cards_; }
  bool GetVolume(int card, uint32_t* v) override {
    if (card == noControl) {
      return false;
    }
    *v = volume[card];
    return true;
  }
  bool SetVolume(int card, uint32_t v) override {
    volume[card] = v;
    return card != noControl;
  }
  bool GetMute(int card, bool* m) override {
    *m = muted[card];
    return true;
  }
  bool SetMute(int card, bool m) override {
    muted[card] = m;
    return true;
  }
  // An unknown card yields an empty line list through operator[].
  std::vector<MixerLine> Lines(int card) override { return lines[card]; }
  bool SetLineMute(int card, const std::string& line, bool m) override {
    mutedLines[card][line] = m;
    return true;
  }
  std::map<int, uint32_t> volume;
  std::map<int, bool> muted;
  std::map<int, std::vector<MixerLine>> lines;
  std::map<int, std::map<std::string, bool>> mutedLines;
  int noControl = -1;

 private:
  std::vector<std::string> cards_;
};

TEST(SoundMixerTest, SkipsTheBoxOwnDeviceAndInvertsTheSlider) {
  auto backend = std::make_unique<FakeMixers>(std::vector<std::string>{"Halvard", "HDA Intel"});
  FakeMixers* cards = backend.get();
  SoundMixer mixer(std::move(backend));
  VolumeModel volume(mixer);
  // The first card, named like the box's own device, is passed over, so card 1 is chosen.
  EXPECT_EQ(mixer.deviceId(), 1);
  cards->volume[1] = 0x1000;
  // The slider runs opposite to the volume: 0xFFFF - 0x1000 = 0xEFFF.
  EXPECT_EQ(volume.SliderPosition(), 0xEFFF);
  EXPECT_TRUE(volume.SetSliderPosition(0xFFFF));
  // Slider 0xFFFF maps back to volume 0.
  EXPECT_EQ(cards->volume[1], 0u);
  EXPECT_TRUE(volume.SetMuted(true));
  EXPECT_TRUE(volume.Muted());

  SoundMixer only(std::make_unique<FakeMixers>(std::vector<std::string>{"HALVARD"}));
  // The match ignores case, so the only card "HALVARD" is skipped and Open finds nothing.
  EXPECT_FALSE(only.Open("Halvard", true));  // the same name in capitals
  int64_t out = 5;
  // With no card open, GetVolume fails and overwrites the 5 with -1.
  EXPECT_FALSE(only.GetVolume(&out));
  EXPECT_EQ(out, -1);

  auto silent = std::make_unique<FakeMixers>(std::vector<std::string>{"USB Audio"});
  silent->noControl = 0;
  SoundMixer noVolume(std::move(silent));
  // The card opens although its volume control fails; only GetVolume shows the failure, again
  // writing -1.
  ASSERT_TRUE(noVolume.Open("Halvard", true));
  EXPECT_FALSE(noVolume.GetVolume(&out));
  EXPECT_EQ(out, -1);
}

// The line input is found by its name (ALSA calls it "Line"); a mixer with
// more than 100 lines is taken without any, so it has no line input.
TEST(SoundMixerTest, LineInIsFoundWithinTheControlLimit) {
  // names are the first lines of card 0, padding adds "Extra n" lines after them, and lineIn is
  // the line expected to be muted, empty when none is found; "Line Boost" is not taken as a line
  // input.
  struct Case {
    std::vector<std::string> names;
    size_t padding;  // further lines
    std::string lineIn;
  } cases[] = {
      {{"Master", "Line In", "Mic"}, 0, "Line In"},
      {{"Master", "Line", "Mic"}, 0, "Line"},
      {{"Master", "Line Boost"}, 0, ""},
      {{"Master", "Line"}, 98, "Line"},
      {{"Master", "Line"}, 99, ""},
  };
  for (const Case& c : cases) {
    auto backend = std::make_unique<FakeMixers>(std::vector<std::string>{"HDA Intel"});
    FakeMixers* cards = backend.get();
    for (const std::string& name : c.names) {
      cards->lines[0].push_back({name, false});
    }
    // 2 names + 98 extras = 100 lines stay within the limit, while 2 + 99 = 101 exceed it and
    // leave the mixer with no controls and no line input.
    for (size_t i = 0; i < c.padding; ++i) {
      cards->lines[0].push_back({"Extra " + std::to_string(i), false});
    }
    SoundMixer mixer(std::move(backend));
    ASSERT_TRUE(mixer.Open("Halvard", true));
    EXPECT_EQ(mixer.hasLineIn(), !c.lineIn.empty()) << c.names[1] << " +" << c.padding;
    // controls() must be empty exactly when the total passes 100.
    EXPECT_EQ(mixer.controls().empty(), c.names.size() + c.padding > 100);
    // MuteLineIn succeeds only when a line input was found, and then marks that line muted on card
    // 0.
    EXPECT_EQ(mixer.MuteLineIn(true), !c.lineIn.empty());
    if (!c.lineIn.empty()) {
      EXPECT_TRUE(cards->mutedLines[0][c.lineIn]);
    }
  }
}

}  // namespace
}  // namespace brisk
