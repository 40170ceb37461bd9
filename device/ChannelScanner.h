#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "device/ScanHardware.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/ManualResetEvent.h"

namespace brisk {

// Posted once per tried frequency: wparam the frequency in kHz, lparam 1
// when a picture was found there, else 0.
inline constexpr uint32_t kScanStepMessage = 0x3979;
// Posted once when the scan has finished or was stopped.
inline constexpr uint32_t kScanEndMessage = 0x3980;

// Steps the tuner through a list of frequencies, or through its whole band,
// on a thread of its own and reports each result to an event-loop target.
//
// Table mode searches a window of +-625 kHz around each listed frequency in
// 62.5 kHz probes for a video lock. "Auto" mode follows the tuner's
// frequency-error reading from the lowest frequency upwards, up to the
// highest (a last window covers the top of the band when the regular steps
// jump past it). Every wait runs
// on the clock 60 ms at a time and ends early when an end is requested; with
// a manual clock the waits take no real time.
class ChannelScanner {
 public:
  // How often a tune or a lock read is tried at one probe before the probe
  // counts as empty, and how many steps one frequency-error search may take.
  static constexpr int kAttempts = 3;
  static constexpr int kMaxSearchSteps = 64;

  explicit ChannelScanner(ScanHardware& hardware, Clock& clock = SystemClock());
  ~ChannelScanner();
  ChannelScanner(const ChannelScanner&) = delete;
  ChannelScanner& operator=(const ChannelScanner&) = delete;

  // The table to scan, in MHz. False while running or for an empty list.
  bool SetScanList(const std::vector<float>& mhz);
  // Starts the thread. False while running or without a target.
  bool Start(bool autoMode, EventLoop* loop, TargetId target);
  // Asks the thread to end; it posts the end message when it notices.
  void RequestEnd();
  // Requests the end and waits for the thread.
  void Stop();
  bool IsRunning() const { return running_; }

 private:
  struct Result {
    double kHz = 0;
    bool found = false;
  };

  void Run();
  // False when the scan was ended meanwhile.
  bool ScanTable();
  bool ScanBand();
  bool SearchWindow(double centre, Result* result);
  bool SearchFrequencyError(double start, double lowest, double highest, Result* result);
  bool Confirm(bool centredOnce, bool* confirmed);
  bool TuneRetrying(double kHz);
  bool ReadLockRetrying(bool* locked);
  // Waits ms in 60 ms slices; true when an end was requested.
  bool Wait(uint32_t ms);
  void Post(double kHz, bool found);

  ScanHardware& hardware_;
  Clock& clock_;
  std::vector<float> list_;
  std::atomic<bool> autoMode_{false};
  std::atomic<EventLoop*> loop_{nullptr};
  std::atomic<TargetId> target_{0};
  std::atomic<bool> running_{false};
  ManualResetEvent end_;
  std::thread thread_;
};

}  // namespace brisk
