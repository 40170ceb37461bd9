#pragma once

#include <cstdint>
#include <string>

#include "media/CommandGuard.h"
#include "media/PlaybackEngine.h"
#include "media/PlaybackView.h"
#include "platform/EventLoop.h"

namespace brisk {

// The main view's play commands: opening a file, play, pause, stop, the
// slow and fast modes in both directions, frame steps, the position
// read-out on timer 5 and the play slider. It keeps the view's playback
// state: the file loaded, its duration, the rate and direction of trick
// play and whether the slider is held.
class PlaybackCommands {
 public:
  // Command ids of the play menu and panel.
  static constexpr int kSlowBack = 4079;
  static constexpr int kFastBack = 4080;
  static constexpr int kStepBack = 4081;
  static constexpr int kPause = 4082;
  static constexpr int kPlay = 4083;
  static constexpr int kStop = 4086;
  static constexpr int kStepForward = 4087;  // "Step Prev"
  static constexpr int kFastForward = 4088;  // "Fast Prev"
  static constexpr int kSlowForward = 4089;  // "Slow Prev"
  static constexpr uint32_t kPositionTimer = 5;
  static constexpr uint32_t kPositionPeriodMs = 200;
  static constexpr uint32_t kGuardMs = 500;
  static constexpr double kMinRate = 0.125;
  static constexpr double kMaxRate = 8.0;
  static constexpr int kPlaybackMode = 3;
  static constexpr int kLiveMode = 2;
  // Strings: "File not exist!" and the question before a recording ends.
  static constexpr int kFileMissingText = 35056;
  static constexpr int kStopRecordingText = 64;
  static constexpr const char* kOpenFilters =
      "mpg file(*.mpg)|*.mpg|avi file(*.avi)|*.avi|wav file(*.wav)|*.wav|mp3 file(*.mp3)|*.mp3|"
      "wma file(*.wma)|*.wma|bmp file(*.bmp)|*.bmp|jpg file(*.jpg)|*.jpg|gif file(*.gif)|*.gif|"
      "all files(*.*)|*.*||";

  // Timer 5 is set on target of loop (the view).
  PlaybackCommands(PlaybackEngine& player, PlaybackView& view, CommandGuard& guard, EventLoop& loop,
                   TargetId target);

  // Runs a play command; false for an id that is not one.
  bool OnCommand(int id);
  // Timer 5: refreshes the read-out.
  void OnPositionTimer();
  // Message 1814 (trick play reached an end) and 1815 (graph events).
  void OnTrickEnd();
  void OnGraphEvent();
  // The slider moves: while held the read-out stops following; on release
  // playback seeks to value x duration / 100.
  void OnSlider(int value, bool released);

  // Opens a file chosen, dropped or picked in the file list. True when it
  // plays (or a picture went to the viewer).
  bool OpenFile(const std::string& path);

  void Play();
  void Pause();
  void Stop();
  // Slower (halved, not below 0.125) or faster (doubled, not above 8) in
  // a direction; ignored within 500 ms of the previous guarded command.
  void ChangeRate(bool faster, bool backward);
  void Step(bool backward);

  const std::string& filePath() const { return path_; }
  int64_t duration() const { return duration_; }
  double rate() const { return rate_; }
  bool backward() const { return backward_; }
  bool sliderHeld() const { return sliderHeld_; }

 private:
  // Shows position in the read-out and on the slider (nothing without a
  // duration).
  void ShowPositionOf(int64_t position);
  void StartPositionTimer();

  PlaybackEngine& player_;
  PlaybackView& view_;
  CommandGuard& guard_;
  EventLoop& loop_;
  TargetId target_;
  std::string path_;
  std::string lastFolder_;
  int64_t duration_ = 0;
  double rate_ = 1.0;
  bool backward_ = false;
  bool sliderHeld_ = false;
};

}  // namespace brisk
