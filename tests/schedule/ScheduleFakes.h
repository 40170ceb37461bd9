#pragma once

#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DialogHost.h"
#include "platform/EventLoop.h"
#include "platform/ManualClock.h"
#include "schedule/ScheduleDialogs.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ScheduledRecorder.h"

namespace brisk::test {

// Sets TZ for the life of the object (POSIX rules, so no zone files needed).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    saved_ = old != nullptr ? old : "";
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

// Seconds since 1970 of a UTC date and time.
inline std::time_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return timegm(&tm);
}

// The recording session as far as the runner sees it. A stop of a
// scheduled recording calls the end hook, as the session does.
class FakeRecorder final : public ScheduledRecorder {
 public:
  RecordState state = RecordState::kIdle;
  bool startSucceeds = true;
  std::vector<ScheduledStart> starts;
  int stops = 0;
  std::function<void()> endHook;

  RecordState recordState() const override { return state; }
  bool StartScheduledRecording(const ScheduledStart& start) override {
    starts.push_back(start);
    if (startSucceeds) {
      state = RecordState::kScheduled;
    }
    return startSucceeds;
  }
  void StopScheduledRecording() override {
    ++stops;
    state = RecordState::kIdle;
    if (endHook) {
      endHook();
    }
  }
};

class FakeHost final : public ScheduleHost {
 public:
  bool deviceReady = true;
  int liveReturns = 0;
  int shutdownRequests = 0;
  std::function<void()> onShutdown;

  bool DeviceReady() const override { return deviceReady; }
  void ReturnToLive() override { ++liveReturns; }
  void RequestShutdown() override {
    ++shutdownRequests;
    if (onShutdown) {
      onShutdown();
    }
  }
};

// The front end of the program's message boxes: answers come from a
// script; with none left nobody answers, and the clock runs while the box
// stays open, until the box closes itself.
class ScriptedDialogHost final : public DialogHost {
 public:
  enum Answer { kOk, kCancel, kNobody };
  ScriptedDialogHost(ManualClock& clock, EventLoop& loop) : clock_(clock), loop_(loop) {}

  std::deque<Answer> answers;
  std::vector<std::string> shown;
  int waitedMs = 0;

  void RunModal(MessageBox& box) override {
    shown.push_back(box.text);
    const Answer answer = answers.empty() ? kNobody : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    if (answer != kNobody) {
      box.answered = true;
      box.ok = answer == kOk;
      return;
    }
    for (int ms = 0; ms < 60000 && !box.answered; ms += 100) {
      clock_.Advance(100);
      loop_.ProcessPending();
      waitedMs += 100;
    }
  }

 private:
  ManualClock& clock_;
  EventLoop& loop_;
};

class ScriptedDialogs final : public ScheduleDialogs {
 public:
  std::vector<int> messages;
  std::vector<std::string> texts;
  std::vector<int> pages;
  std::vector<SaveFileRequest> requests;
  std::optional<std::string> chosenPath;

  void ShowMessage(int stringId) override { messages.push_back(stringId); }
  void ShowText(const std::string& text) override { texts.push_back(text); }
  void SwitchPage(int pageStringId) override { pages.push_back(pageStringId); }
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override {
    requests.push_back(request);
    return chosenPath;
  }
};

}  // namespace brisk::test
