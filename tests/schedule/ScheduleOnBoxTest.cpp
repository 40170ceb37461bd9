// A timed recording on the virtual box: the alarm on the real clock starts
// the recording session, which records the box's picture into a file that
// is played back with libavformat; then the live picture returns.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "components/Components.h"
#include "device/CaptureController.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/EventLoop.h"
#include "platform/FakeDiskSource.h"
#include "record/CaptureRecordingDevice.h"
#include "record/DiskMonitor.h"
#include "record/RecordingSession.h"
#include "record/RecordingView.h"
#include "schedule/ScheduleRunner.h"
#include "tests/device/PlayCheck.h"
#include "tests/platform/TempDir.h"
#include "tests/schedule/ScheduleFakes.h"

namespace brisk {
namespace {

using test::Play;
using test::Playback;

// The main view's side, as thin as it is meant to be: the timetable's start
// goes to the capture controller (input, channel), the settings (format)
// and the session (file, start); the live picture comes back through the
// capture layer.
class SessionRecorder final : public ScheduledRecorder, public ScheduleHost {
 public:
  SessionRecorder(RecordingSession& session, CaptureController& controller, RecordingDevice& device,
                  ProgramSettings& settings)
      : session_(session), controller_(controller), device_(device), settings_(settings) {}

  // Stays at the clock's epoch until a start arrives. The check timer reads it to tell "not
  // started yet" from "started and finished".
  std::chrono::system_clock::time_point startedAt;

  RecordState recordState() const override {
    // The session's state value is cast directly to RecordState.
    return static_cast<RecordState>(session_.recordState());
  }
  // Order matters: the input is chosen first, then the frequency is set when a channel matched,
  // then the format name goes into the settings and the file name into the session. Only after all
  // that does the session start.
  bool StartScheduledRecording(const ScheduledStart& start) override {
    startedAt = std::chrono::system_clock::now();
    controller_.SelectInput(start.input);
    if (start.channel) {
      controller_.SetTvFrequency(start.channel->freq);
    }
    settings_.recordFormat = start.formatName;
    session_.SetCurrentFileName(start.fileName);
    return session_.StartScheduledRecording();
  }
  void StopScheduledRecording() override { session_.StopScheduledRecording(); }

  bool DeviceReady() const override { return device_.IsReady(); }
  // Restarts the capture device's preview.
  void ReturnToLive() override { device_.StartPreview(); }
  void RequestShutdown() override {}

 private:
  RecordingSession& session_;
  CaptureController& controller_;
  RecordingDevice& device_;
  ProgramSettings& settings_;
};

class ScheduleOnBoxTest : public ::testing::Test {
 protected:
  // Runs once for the suite. It registers the components and keeps the ids of the compressor
  // devices it adds, so teardown can remove exactly those.
  static void SetUpTestSuite() {
    av_log_set_level(AV_LOG_QUIET);
    RegisterComponents(ClassRegistry::Instance());
    compressors_ = RegisterCompressorDevices(DeviceEnumerator::Instance());
  }
  static void TearDownTestSuite() {
    for (uint64_t id : compressors_) {
      DeviceEnumerator::Instance().Remove(id);
    }
  }

  // Starts a virtual box under a per-process state name and gives it a fake disk with 50000 MB
  // free. The recording objects are built in dependency order, and the session's end hook is wired
  // back into the runner so a stop reaches it. The view target quits the loop on the stop timer,
  // or on a check tick once a started recording is idle again. Every other message goes to the
  // runner.
  ScheduleOnBoxTest() {
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = StateName();
    box_ = VirtualBrisk::Start(options);
    DiskInfo disk;
    disk.root = dir_.path();
    disk.totalMB = 100000;
    disk.freeMB = 50000;
    disks_.disks.push_back(disk);
    settings_.recordPath = dir_.File("video");
    settings_.validDisk = {dir_.path()};
    controller_ = std::make_unique<CaptureController>(formats_);
    ready_ = controller_->Init();
    device_ = std::make_unique<CaptureRecordingDevice>(*controller_, loop_.clock());
    monitor_ = std::make_unique<DiskMonitor>(disks_, loop_);
    session_ =
        std::make_unique<RecordingSession>(loop_, settings_, formats_, *device_, *monitor_, view_);
    session_->SetUpDiskMonitor();
    recorder_ = std::make_unique<SessionRecorder>(*session_, *controller_, *device_, settings_);
    alarm_ = std::make_unique<ScheduleAlarm>(table_, loop_);
    runner_ = std::make_unique<ScheduleRunner>(*alarm_, channels_, *recorder_, *recorder_,
                                               [](int) { return false; });
    session_->SetScheduleEndHook([this] { runner_->ScheduledRecordingEnded(); });
    view_target_ = loop_.AddTarget([this](const Message& m) {
      if (m.message == kWmTimer && m.wparam == kStopTimer) {
        loop_.Quit();
      } else if (m.message == kWmTimer && m.wparam == kCheckTimer) {
        if (recorder_->startedAt.time_since_epoch().count() != 0 &&
            session_->recordState() == RecordingSession::kIdle) {
          loop_.Quit();
        }
      } else {
        runner_->HandleMessage(m);
      }
    });
  }
  // Objects are destroyed in the reverse of the order they were built, before the box. The box's
  // shared state is then removed by name.
  ~ScheduleOnBoxTest() override {
    runner_.reset();
    alarm_.reset();
    session_.reset();
    monitor_.reset();
    device_.reset();
    controller_.reset();
    box_.reset();
    SharedBoxState::Remove(StateName());
  }

  // The process id keeps parallel runs from sharing one box state.
  static std::string StateName() { return "ScheduleOnBoxTest-" + std::to_string(::getpid()); }

  // Runs the loop until a started recording has ended, at most ms.
  void RunUntilRecorded(uint32_t ms) {
    // The stop timer bounds the run. The check timer ticks every 100 ms to see whether the
    // recording has ended.
    loop_.SetTimer(view_target_, kStopTimer, ms);
    loop_.SetTimer(view_target_, kCheckTimer, 100);
    loop_.Run();
    loop_.KillTimer(view_target_, kStopTimer);
    loop_.KillTimer(view_target_, kCheckTimer);
  }

  static constexpr uint32_t kStopTimer = 1;
  static constexpr uint32_t kCheckTimer = 2;
  static inline std::vector<uint64_t> compressors_;

  test::TempDir dir_;
  EventLoop loop_;
  ProgramSettings settings_{dir_.path()};
  RecordFormatList formats_;
  FakeDiskSource disks_;
  RecordingView view_;
  ChannelList channels_;
  MRecObjTable table_;
  std::unique_ptr<VirtualBrisk> box_;
  std::unique_ptr<CaptureController> controller_;
  bool ready_ = false;
  std::unique_ptr<CaptureRecordingDevice> device_;
  std::unique_ptr<DiskMonitor> monitor_;
  std::unique_ptr<RecordingSession> session_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<ScheduleAlarm> alarm_;
  std::unique_ptr<ScheduleRunner> runner_;
  TargetId view_target_ = 0;
};

TEST_F(ScheduleOnBoxTest, EntryFiveSecondsAheadRecordsItsLengthThenThePreviewReturns) {
  ASSERT_TRUE(ready_);
  ASSERT_TRUE(device_->StartPreview());
  constexpr int kLength = 8;
  MRecObj rec;
  rec.name = "Soon";
  // The start is set 5 s ahead on the real wall clock, so the alarm has to wait for it in real
  // time.
  rec.startTime = static_cast<std::time_t>(loop_.clock().WallSeconds()) + 5;
  rec.length = kLength;
  rec.sourceIndex = 1;  // "VideoIn"
  rec.formatName = "VCD";
  rec.fileName = dir_.File("soon.mpg");
  table_.Add(rec);
  // Opening loads the timetable file and builds the day's alarms, which are posted to the view
  // target.
  runner_->Open(dir_.File(MRecObjTable::kFileName), view_target_);

  RunUntilRecorded(30000);

  const auto startDelay =
      recorder_->startedAt - std::chrono::system_clock::from_time_t(rec.startTime);
  EXPECT_GE(startDelay, std::chrono::seconds(0));
  EXPECT_LT(startDelay, std::chrono::seconds(1));
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
  EXPECT_EQ(table_.Count(), 0);              // the once-only entry has run
  EXPECT_EQ(controller_->currentMode(), 1);  // the live picture is back
  const Playback p = Play(rec.fileName);
  EXPECT_EQ(p.errors, 0);
  // The file played back must have no errors and last the entry's 8 s, within 1.5 s.
  EXPECT_NEAR(p.seconds, kLength, 1.5);
}

}  // namespace
}  // namespace brisk
