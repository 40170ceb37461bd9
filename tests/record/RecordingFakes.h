#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/RecordFileName.h"
#include "platform/Clock.h"
#include "record/RecordingDevice.h"
#include "record/RecordingView.h"

namespace brisk::test {

// A capture layer that writes a small file per recording: a start marker
// when it starts and an end marker when it stops, as a stream that ends at
// a complete picture would. Its file grows by one byte per millisecond of
// the clock unless stalled; faults are handed in by the test.
class FakeRecordingDevice : public RecordingDevice {
 public:
  static constexpr const char* kStartMark = "START";
  static constexpr const char* kEndMark = "END";

  explicit FakeRecordingDevice(Clock& clock) : clock_(clock) {}

  bool ready = true;
  bool failStarts = false;
  bool stalled = false;
  std::optional<RecordFault> fault;  // handed out once by TakeFault
  std::string folder;
  std::vector<std::string> started;  // the files written, in order
  int stops = 0;
  int previews = 0;

  bool running() const { return running_; }

  bool IsReady() const override { return ready; }
  void SetRecordDirectory(const std::string& f) override { folder = f; }
  CaptureStart StartCapture(const RecordFormat& format, const std::string& fileName) override {
    StopCapture();
    if (failStarts) {
      return {false, {}, "the fake refuses"};
    }
    std::string name = fileName;
    if (name.empty()) {
      name = CreateUniqueFile(
          MakeRecordFileName(folder, format.FormatName, format.FormatKind, clock_.WallSeconds()));
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << kStartMark;
    if (!out) {
      return {false, name, "cannot write " + name};
    }
    running_ = true;
    file_ = name;
    startMs_ = clock_.MonotonicMs();
    started.push_back(name);
    return {true, name, {}};
  }
  void StopCapture() override {
    if (running_) {
      std::ofstream(file_, std::ios::binary | std::ios::app) << kEndMark;
      running_ = false;
      ++stops;
    }
  }
  bool StartPreview() override {
    ++previews;
    return true;
  }
  bool TakeFault(RecordFault* out) override {
    if (!fault) {
      return false;
    }
    *out = *fault;
    fault.reset();
    return true;
  }
  int64_t FileBytes() override {
    if (!running_) {
      return -1;
    }
    if (!stalled) {
      stalledAt_ = static_cast<int64_t>(clock_.MonotonicMs() - startMs_);
    }
    return stalledAt_;
  }

 private:
  Clock& clock_;
  bool running_ = false;
  std::string file_;
  uint64_t startMs_ = 0;
  int64_t stalledAt_ = 0;
};

// The main window as a script: the answers its save dialogs give, and
// everything it was asked to show.
class ScriptedRecordingView : public RecordingView {
 public:
  std::deque<std::optional<std::string>> dialogAnswers;      // empty: cancelled
  std::vector<std::pair<std::string, std::string>> dialogs;  // initial name, filter
  std::vector<std::pair<int, int>> statuses;                 // string, ms
  std::vector<int> messages;
  std::vector<std::string> texts;
  bool indicator = false;
  bool recordMenus = false;
  int panelRefreshes = 0;
  int browserRefreshes = 0;
  int fullScreenExits = 0;

  void ShowStatus(int id, int ms) override { statuses.emplace_back(id, ms); }
  void ShowMessage(int id) override { messages.push_back(id); }
  void ShowText(const std::string& text) override { texts.push_back(text); }
  std::optional<std::string> AskSaveFile(const std::string& initial,
                                         const std::string& filter) override {
    dialogs.emplace_back(initial, filter);
    if (dialogAnswers.empty()) {
      return std::nullopt;
    }
    auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  }
  void LeaveFullScreen() override { ++fullScreenExits; }
  void ShowRecordIndicator(bool on) override { indicator = on; }
  void SetRecordMenus(bool recording) override { recordMenus = recording; }
  void RefreshPanel() override { ++panelRefreshes; }
  void RefreshBrowserVideos() override { ++browserRefreshes; }
};

}  // namespace brisk::test
