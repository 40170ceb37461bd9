/*
 * Test doubles for the playback engine, the main view and the command guard, letting the play
 * commands run against scripted answers. FakePlayer and ScriptView record each request in public
 * fields and answer from fields a test sets beforehand, such as the open result, duration,
 * position, queued graph events, confirm answer and chosen file. ClockGuard applies the debounce
 * against a Clock reference, so a test that advances a manual clock decides which commands count
 * as repeats.
 */
#pragma once

// Scripted stand-ins for the player, the main view and the command clock,
// recording what the play and snap commands ask of them.

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "graph/Interfaces.h"
#include "media/CommandGuard.h"
#include "media/PlaybackEngine.h"
#include "media/PlaybackView.h"
#include "platform/Clock.h"

namespace brisk::test {

// The view's 500 ms debounce on the test's clock.
class ClockGuard : public CommandGuard {
 public:
  explicit ClockGuard(const Clock& clock) : clock_(clock) {}
  // A command is a repeat when one came before it and fewer than max(ms, 100) ms have passed.
  // Every call moves last_, so a burst keeps extending the window. For example, with ms 500, a
  // last tick of 1000 and now at 1300, the gap of 300 makes it a repeat. Unsigned subtraction
  // keeps the gap right across a tick wraparound.
  bool IsRepeatedCommand(uint32_t ms) override {
    const uint32_t now = clock_.TickMs();
    const bool repeated = any_ && now - last_ < std::max<uint32_t>(ms, 100);
    last_ = now;
    any_ = true;
    return repeated;
  }

 private:
  const Clock& clock_;
  uint32_t last_ = 0;
  // Separates "no command yet" from a command at tick 0, so the first call is never a repeat.
  bool any_ = false;
};

struct TrickCall {
  double rate;
  bool backward;
};

// The outcome of Open follows openResult. Every recorded call returns S_OK, and Snapshot returns
// snapshotResult without being added to calls.
class FakePlayer : public PlaybackEngine {
 public:
  HRESULT Open(const std::string& path) override {
    calls.push_back("Open " + path);
    open = Succeeded(openResult);
    return openResult;
  }
  void Close() override {
    calls.push_back("Close");
    open = false;
  }
  bool isOpen() const override { return open; }
  HRESULT Run() override { return Record("Run"); }
  HRESULT Pause() override { return Record("Pause"); }
  HRESULT Stop() override { return Record("Stop"); }
  HRESULT Seek(int64_t p) override {
    seeks.push_back(p);
    // Seeking also moves the reported position, so the next readout shows the sought place.
    position = p;
    return Record("Seek");
  }
  // The duration reads 0 while closed, so a failed open reports no length.
  int64_t GetDuration() override { return open ? duration : 0; }
  int64_t GetPosition() override { return position; }
  HRESULT SetTrick(double rate, bool backward) override {
    tricks.push_back({rate, backward});
    return Record("SetTrick");
  }
  HRESULT Step(bool backward) override { return Record(backward ? "Step back" : "Step forward"); }
  HRESULT Snapshot(const std::string& path, bool bmp, int quality) override {
    snapshots.push_back(path);
    lastBmp = bmp;
    lastQuality = quality;
    return snapshotResult;
  }
  HRESULT AttachVideo(const VideoArea& area) override {
    attached = area.owner;
    return Record("AttachVideo");
  }
  HRESULT ShowVideo(bool visible) override { return Record(visible ? "ShowVideo" : "HideVideo"); }
  // Events are handed out oldest first. The call returns false once the queue is empty, which ends
  // a drain loop.
  bool NextEvent(int32_t* code) override {
    if (events.empty()) {
      return false;
    }
    *code = events.front();
    events.pop_front();
    return true;
  }

  HRESULT Record(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }

  bool open = false;
  HRESULT openResult = S_OK;
  HRESULT snapshotResult = S_OK;
  int64_t duration = 0;
  int64_t position = 0;
  WindowHandle attached = 0;
  bool lastBmp = false;
  int lastQuality = -1;
  std::deque<int32_t> events;
  std::vector<std::string> calls;
  std::vector<int64_t> seeks;
  std::vector<TrickCall> tricks;
  std::vector<std::string> snapshots;
};

class ScriptView : public PlaybackView {
 public:
  void ShowMessage(int id) override { messages.push_back(id); }
  bool Confirm(int id) override {
    confirms.push_back(id);
    return confirmAnswer;
  }
  std::string ChooseFileToOpen(const std::string& f, const std::string& folder) override {
    filters = f;
    dialogFolders.push_back(folder);
    return chosen;
  }
  int viewMode() const override { return mode; }
  void SetViewMode(int m) override { mode = m; }
  bool IsRecording() const override { return recording; }
  void StopRecording() override {
    recording = false;
    ++recordingsStopped;
  }
  void StopLivePreview() override { ++previewStops; }
  void ShowPicture(const std::string& path) override { pictures.push_back(path); }
  void ShowPlaybackControls() override { ++controlsShown; }
  void SetPlayChecked(bool c) override { playChecked = c; }
  void ShowPosition(const std::string& text) override { positions.push_back(text); }
  void SetSlider(int value) override { sliders.push_back(value); }
  // The owner 77 is what the opening test expects the player to be attached to.
  VideoArea videoArea() const override { return {77, 78, {0, 0, 640, 480}}; }

  // The view starts in mode 4, which the picture test relies on.
  int mode = 4;
  bool recording = false;
  bool confirmAnswer = true;
  std::string chosen;
  std::string filters;
  std::vector<std::string> dialogFolders;
  std::vector<int> messages;
  std::vector<int> confirms;
  int recordingsStopped = 0;
  int previewStops = 0;
  int controlsShown = 0;
  bool playChecked = false;
  std::vector<std::string> pictures;
  std::vector<std::string> positions;
  std::vector<int> sliders;
};

}  // namespace brisk::test
