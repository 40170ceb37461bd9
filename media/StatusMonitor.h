#pragma once

#include <functional>
#include <optional>
#include <string>

#include "media/StatusDisplay.h"
#include "platform/CpuSampler.h"
#include "platform/DiskInfo.h"

namespace brisk {

// Where the status tick takes its figures. Empty functions: the processor
// load from a sampler the monitor keeps, the memory load from the system;
// no disk; no day-change check.
struct StatusSources {
  // The disk the recording folder is on (the disk monitor's watched disk).
  std::function<std::optional<DiskInfo>()> recordingDisk;
  std::function<int()> cpuLoad;
  std::function<int()> memoryLoad;
  // Notes the local date; true when the day changed (and the day's
  // timetable was rebuilt).
  std::function<bool()> dayChanged;
};

// The two disk texts and the bar.
struct DiskStatusTexts {
  std::string freeText;
  std::string totalText;
  int usedPercent = 0;
};

// The status panel's once-a-second tick (the main view's timer 30).
class StatusMonitor {
 public:
  static constexpr int kFreeString = 35007;   // "Free"
  static constexpr int kTotalString = 35054;  // "Total"

  // strings gives the string table's texts by number.
  StatusMonitor(StatusDisplay& display, std::function<std::string(int)> strings,
                StatusSources sources = {});

  // In this order: the recording disk's status, the processor load, the
  // day-change check, the memory load.
  void Tick();
  // The disk's texts and bar, unless its root is empty or its total is 0
  // (the panel then keeps what it shows).
  void ShowDiskStatus(const DiskInfo& disk);

  // "%s %s %d M" with the root, "Free" and the free MB; "%s %d M" with
  // "Total" and the total MB; the bar at 100 - free x 100 / total. False for
  // an empty root or a total of 0.
  static bool FormatDiskStatus(const DiskInfo& disk, const std::string& freeWord,
                               const std::string& totalWord, DiskStatusTexts* out);

 private:
  StatusDisplay& display_;
  std::function<std::string(int)> strings_;
  StatusSources sources_;
  CpuSampler cpu_;  // kept for the life of the program
};

}  // namespace brisk
