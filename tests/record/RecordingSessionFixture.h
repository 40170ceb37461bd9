#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramSettings.h"
#include "platform/EventLoop.h"
#include "platform/FakeDiskSource.h"
#include "platform/ManualClock.h"
#include "record/DiskMonitor.h"
#include "record/RecordFormatList.h"
#include "record/RecordingSession.h"
#include "tests/platform/TempDir.h"
#include "tests/record/RecordingFakes.h"

namespace brisk::test {

// A session recording into "video" on disk D of three disks C, D and E
// (folders of a temporary folder), all marked, with room on each; the fake
// capture layer, a scripted view and a manual clock.
class RecordingSessionFixture : public testing::Test {
 protected:
  static constexpr int kC = 0;
  static constexpr int kD = 1;
  static constexpr int kE = 2;

  RecordingSessionFixture() {
    for (const char* name : {"C", "D", "E"}) {
      std::filesystem::create_directories(dir_.File(name));
      DiskInfo disk;
      disk.root = dir_.File(name);
      disk.totalMB = 100000;
      disk.freeMB = 50000;
      source_.disks.push_back(disk);
    }
    settings_.recordPath = Root(kD) + "/video";
    settings_.videoDirectory = settings_.recordPath;
    settings_.validDisk = {Root(kC), Root(kD), Root(kE)};
    settings_.recordFormat = "DVD";
    monitor_ = std::make_unique<DiskMonitor>(source_, loop_);
    session_ =
        std::make_unique<RecordingSession>(loop_, settings_, formats_, device_, *monitor_, view_);
    session_->SetLogSink([this](const std::string& line) { log_.push_back(line); });
    session_->SetScheduleEndHook([this] { ++scheduleEnds_; });
    session_->SetUpDiskMonitor();
  }

  std::string Root(int disk) const { return source_.disks[disk].root; }
  std::string Name(const std::string& path) const {
    return std::filesystem::path(path).filename().string();
  }
  std::string Folder(const std::string& path) const {
    return std::filesystem::path(path).parent_path().string();
  }
  // The disk runs low; the monitor notices at its next tick (2 s).
  void RunLow(int disk, uint64_t freeMB = 100) {
    source_.disks[disk].freeMB = freeMB;
    clock_.Advance(2000);
  }
  bool LogMentions(const std::string& text) const {
    for (const std::string& line : log_) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  TempDir dir_;
  ManualClock clock_{0, 1'100'000'000};
  EventLoop loop_{clock_};
  ProgramSettings settings_{dir_.path()};
  RecordFormatList formats_;
  FakeDiskSource source_;
  FakeRecordingDevice device_{clock_};
  ScriptedRecordingView view_;
  std::unique_ptr<DiskMonitor> monitor_;
  std::unique_ptr<RecordingSession> session_;
  std::vector<std::string> log_;
  int scheduleEnds_ = 0;
};

}  // namespace brisk::test
