// Scans and channel keys on the virtual box: the scan finds the box's
// stations, the list survives a restart, and channel keys tune the box to
// the station its picture names. The scanner's waits run on a manual clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "channels/CaptureChannelDevice.h"
#include "channels/TvChannels.h"
#include "components/Components.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/ManualClock.h"
#include "record/RecordFormatList.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

class ChannelsOnBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterComponents(ClassRegistry::Instance()); }

  ChannelsOnBoxTest() : settings_(dir_.path()) {
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = StateName();
    box_ = VirtualBrisk::Start(options);
    controller_ = std::make_unique<CaptureController>(formats_);
    device_ = std::make_unique<CaptureChannelDevice>(*controller_, clock_);
    target_ = loop_.AddTarget([this](const Message& m) {
      if (channels_->HandleMessage(m) && m.message == kScanEndMessage) {
        loop_.Quit();
      }
    });
    channels_ = MakeChannels(settings_);
  }
  ~ChannelsOnBoxTest() override {
    channels_.reset();
    device_.reset();
    controller_.reset();
    box_.reset();
    SharedBoxState::Remove(StateName());
  }
  static std::string StateName() { return "ChannelsOnBoxTest-" + std::to_string(::getpid()); }
  std::unique_ptr<TvChannels> MakeChannels(ProgramSettings& settings) {
    return std::make_unique<TvChannels>(settings, dir_.path(), *device_, display_, loop_, target_,
                                        false);
  }
  void OpenBox() {
    ASSERT_TRUE(controller_->Init());
    ASSERT_TRUE(controller_->SelectInput(4));
  }
  // Runs the scan to its end message; bounded by a watchdog.
  void RunScan() {
    ASSERT_TRUE(channels_->scan().Start(channels_->table()));
    ManualResetEvent done;
    std::thread watchdog([&] {
      if (!done.Wait(120000)) {
        channels_->scan().Stop();
      }
    });
    loop_.Run();
    done.Set();
    watchdog.join();
  }
  const std::vector<Station>& Stations() const { return box_->device()->config().stations; }
  // The station whose name the box's picture shows.
  std::string Picture() const { return box_->device()->CurrentScene().title; }
  // Every station found once, in order, at a frequency that shows it.
  void ExpectTheBoxStations() {
    const std::vector<ChannelEntry>& found = channels_->list().entries();
    std::string text;
    for (const ChannelEntry& entry : found) {
      text += std::to_string(entry.freq) + " ";
    }
    ASSERT_EQ(found.size(), Stations().size()) << text;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_LE(std::abs(found[i].freq - Stations()[i].kHz), 300) << Stations()[i].name;
      ASSERT_TRUE(controller_->SetTvFrequency(found[i].freq));
      EXPECT_EQ(Picture(), Stations()[i].name);
    }
  }

  test::TempDir dir_;
  ProgramSettings settings_;
  RecordFormatList formats_;
  std::unique_ptr<VirtualBrisk> box_;
  std::unique_ptr<CaptureController> controller_;
  ManualClock clock_;
  std::unique_ptr<CaptureChannelDevice> device_;
  ChannelDisplay display_;
  EventLoop loop_;
  TargetId target_ = 0;
  std::unique_ptr<TvChannels> channels_;
};

TEST_F(ChannelsOnBoxTest, TableScanFindsTheStationsAndChannelKeysTuneThemAfterARestart) {
  OpenBox();
  channels_->Load();  // China, cable: the box's stations sit on or near this plan
  RunScan();
  // The scan ends on the first channel, tuned.
  EXPECT_EQ(Picture(), Stations()[0].name);
  ExpectTheBoxStations();
  ASSERT_TRUE(channels_->OnSettingsClosed());

  ProgramSettings settings(dir_.path());
  ASSERT_TRUE(LoadSettings(settings, dir_.path()));
  channels_ = MakeChannels(settings);
  channels_->Load();
  ASSERT_EQ(channels_->list().size(), static_cast<int>(Stations().size()));
  ChannelSelection& selection = channels_->selection();
  selection.ChannelDown();  // first -> last
  EXPECT_EQ(Picture(), Stations().back().name);
  selection.ChannelUp();
  EXPECT_EQ(Picture(), Stations()[0].name);
  selection.ChannelUp();
  EXPECT_EQ(Picture(), Stations()[1].name);
  selection.ChannelBack();
  EXPECT_EQ(Picture(), Stations()[0].name);
}

TEST_F(ChannelsOnBoxTest, AutoScanFindsTheStationsAtTheFrequencyTheTunerLocksTo) {
  OpenBox();
  settings_.tableType = kTableAuto;
  channels_->Load();
  RunScan();
  ExpectTheBoxStations();
  EXPECT_GT(channels_->scan().percent(), 100);
}

// A clock that stops the scan once it has run for a while.
class StopAfter : public Clock {
 public:
  explicit StopAfter(uint64_t ms) : stopAtMs_(ms) {}
  std::function<void()> stop;
  uint64_t MonotonicMs() const override { return now_; }
  int64_t WallSeconds() const override { return 0; }
  void SleepMs(uint32_t ms) override {
    now_ += ms;
    if (now_ >= stopAtMs_ && stop) {
      stop();
    }
  }
  bool IsManual() const override { return true; }

 private:
  std::atomic<uint64_t> now_{0};
  uint64_t stopAtMs_;
};

TEST_F(ChannelsOnBoxTest, AScanStoppedHalfWayKeepsTheChannelsFoundSoFar) {
  OpenBox();
  // The first three stations are found within 3 s of waits.
  StopAfter clock(3000);
  device_ = std::make_unique<CaptureChannelDevice>(*controller_, clock);
  channels_ = MakeChannels(settings_);
  channels_->Load();
  clock.stop = [this] { device_->scanner()->RequestEnd(); };
  RunScan();
  const std::vector<ChannelEntry>& found = channels_->list().entries();
  ASSERT_GE(found.size(), 1u);
  ASSERT_LT(found.size(), Stations().size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_LE(std::abs(found[i].freq - Stations()[i].kHz), 300) << i;
  }
  EXPECT_FALSE(channels_->scan().scanning());
  channels_.reset();
  device_.reset();  // before its clock goes
}

}  // namespace
}  // namespace brisk
