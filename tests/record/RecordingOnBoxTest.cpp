// The recording session on the virtual box: real graphs, real files, read
// back with libavformat. The event loop runs on the real clock here.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "components/Components.h"
#include "device/CaptureController.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/EventLoop.h"
#include "platform/FakeDiskSource.h"
#include "record/CaptureRecordingDevice.h"
#include "record/DiskMonitor.h"
#include "record/RecordStrings.h"
#include "record/RecordingSession.h"
#include "tests/device/PlayCheck.h"
#include "tests/platform/TempDir.h"
#include "tests/record/RecordingFakes.h"

namespace brisk {
namespace {

using test::Play;
using test::Playback;

using Clock = std::chrono::steady_clock;

// Makes the files this process writes end at limit bytes, as a full disk
// would; the writes past it fail instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_;
    r.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

class RecordingOnBoxTest : public testing::Test {
 protected:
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

  RecordingOnBoxTest() {
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = StateName();
    box_ = VirtualBrisk::Start(options);
    for (const char* name : {"A", "B"}) {
      std::filesystem::create_directories(dir_.File(name));
      DiskInfo disk;
      disk.root = dir_.File(name);
      disk.totalMB = 100000;
      disk.freeMB = 50000;
      source_.disks.push_back(disk);
    }
    settings_.recordFormat = "VCD";
    settings_.recordPath = dir_.File("A/video");
    settings_.validDisk = {dir_.File("A"), dir_.File("B")};
    controller_ = std::make_unique<CaptureController>(formats_);
    ready_ = controller_->Init();
    device_ = std::make_unique<CaptureRecordingDevice>(*controller_, loop_.clock());
    monitor_ = std::make_unique<DiskMonitor>(source_, loop_);
    session_ =
        std::make_unique<RecordingSession>(loop_, settings_, formats_, *device_, *monitor_, view_);
    session_->SetLogSink([this](const std::string& line) { log_.push_back(line); });
    session_->SetUpDiskMonitor();
    helper_ = loop_.AddTarget([this](const Message& m) {
      if (m.message == kWmTimer && m.wparam == kStopTimer) {
        loop_.Quit();
      } else if (m.message == kWmTimer && m.wparam == kCheckTimer && until_ && until_()) {
        loop_.Quit();
      }
    });
  }
  ~RecordingOnBoxTest() override {
    session_.reset();
    monitor_.reset();
    device_.reset();
    controller_.reset();
    box_.reset();
    SharedBoxState::Remove(StateName());
  }

  static std::string StateName() { return "RecordingOnBoxTest-" + std::to_string(::getpid()); }

  // Runs the loop for ms, or until done answers true (asked every 100 ms).
  void RunFor(uint32_t ms, std::function<bool()> done = nullptr) {
    until_ = std::move(done);
    loop_.SetTimer(helper_, kStopTimer, ms);
    if (until_) {
      loop_.SetTimer(helper_, kCheckTimer, 100);
    }
    loop_.Run();
    loop_.KillTimer(helper_, kStopTimer);
    loop_.KillTimer(helper_, kCheckTimer);
    until_ = nullptr;
  }

  std::vector<std::string> Recordings(const std::string& folder) const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  bool LogMentions(const std::string& text) const {
    return std::any_of(log_.begin(), log_.end(),
                       [&](const std::string& line) { return line.find(text) != line.npos; });
  }

  static constexpr uint32_t kStopTimer = 1;
  static constexpr uint32_t kCheckTimer = 2;
  static inline std::vector<uint64_t> compressors_;

  test::TempDir dir_;
  EventLoop loop_;
  ProgramSettings settings_{dir_.path()};
  RecordFormatList formats_;
  FakeDiskSource source_;
  test::ScriptedRecordingView view_;
  std::unique_ptr<VirtualBrisk> box_;
  std::unique_ptr<CaptureController> controller_;
  bool ready_ = false;
  std::unique_ptr<CaptureRecordingDevice> device_;
  std::unique_ptr<DiskMonitor> monitor_;
  std::unique_ptr<RecordingSession> session_;
  std::vector<std::string> log_;
  TargetId helper_ = 0;
  std::function<bool()> until_;
};

// Two minutes with a maximum length of one minute: two files that each
// play, whose lengths add up to the time recorded less at most a second
// for the split.
TEST_F(RecordingOnBoxTest, TwoMinutesSplitIntoTwoFilesThatPlayEndToEnd) {
  ASSERT_TRUE(ready_);
  settings_.maxLength = 1;
  settings_.maxStop = 0;
  session_->StartManualRecording();
  ASSERT_EQ(session_->recordState(), RecordingSession::kManual);
  const auto started = Clock::now();
  // The second file's limit falls after 120 s of its own; stop before it.
  RunFor(120000);
  const double recorded = std::chrono::duration<double>(Clock::now() - started).count();
  session_->RecordToggle();
  EXPECT_TRUE(view_.statuses.empty()) << log_.size();

  const auto files = Recordings(settings_.recordPath);
  ASSERT_EQ(files.size(), 2u);
  double total = 0;
  for (const std::string& file : files) {
    const Playback p = Play(file);
    EXPECT_GT(p.pictures, 50 * 25) << file;
    EXPECT_EQ(p.errors, 0) << file;
    total += p.seconds;
  }
  const double gap = recorded - total;
  std::printf("recorded %.2f s, files hold %.2f s: %.2f s lost at the split\n", recorded, total,
              gap);
  RecordProperty("split_gap_ms", static_cast<int>(gap * 1000));
  EXPECT_LE(gap, 1.0);
  EXPECT_GE(gap, -0.5);
}

// A full disk (the file size limit stands in for it) moves the recording to
// the other marked disk under the same name; both parts play.
TEST_F(RecordingOnBoxTest, ADiskFullErrorGoesOnOnTheNextDisk) {
  ASSERT_TRUE(ready_);
  settings_.noSpaceStop = 0;
  FileSizeLimit limit(1 << 20);
  session_->StartManualRecording();
  const std::string first = session_->currentFileName();
  ASSERT_FALSE(first.empty());
  RunFor(30000, [&] { return session_->currentFileName() != first; });
  limit.Lift();
  const std::string second = session_->currentFileName();
  EXPECT_EQ(second, dir_.File("B/video/") + std::filesystem::path(first).filename().string());
  RunFor(3000);
  EXPECT_EQ(session_->recordState(), RecordingSession::kManual);
  session_->RecordToggle();
  EXPECT_TRUE(view_.statuses.empty());
  EXPECT_TRUE(LogMentions("the disk is full"));
  for (const std::string& file : {first, second}) {
    const Playback p = Play(file);
    EXPECT_GT(p.pictures, 25) << file;
    EXPECT_LE(p.errors, 1) << file;  // at most the picture the limit cut
  }
}

// With "Stop" chosen, the same error ends the recording: the user is told,
// the log says why, the file plays and the live picture is back.
TEST_F(RecordingOnBoxTest, AWriteErrorEndsTheRecordingWithAPlayableFile) {
  ASSERT_TRUE(ready_);
  settings_.noSpaceStop = 1;
  FileSizeLimit limit(1 << 20);
  session_->StartManualRecording();
  const std::string file = session_->currentFileName();
  RunFor(30000, [&] { return session_->recordState() == RecordingSession::kIdle; });
  limit.Lift();
  EXPECT_EQ(session_->recordState(), RecordingSession::kIdle);
  EXPECT_EQ(
      view_.statuses,
      (std::vector<std::pair<int, int>>{{kStrRecordFailed, RecordingSession::kFaultStatusMs}}));
  EXPECT_TRUE(LogMentions("the disk is full"));
  EXPECT_EQ(controller_->currentMode(), 1);
  const Playback p = Play(file);
  EXPECT_GT(p.pictures, 25);
  EXPECT_LE(p.errors, 1);
}

}  // namespace
}  // namespace brisk
