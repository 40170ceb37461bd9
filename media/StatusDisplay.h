#pragma once

#include <string>

namespace brisk {

// The status panels as the status tick fills them; the front end draws them.
class StatusDisplay {
 public:
  virtual ~StatusDisplay() = default;
  // The recording disk: "<root> Free <n> M", "Total <n> M" and the usage bar
  // in percent (0 to 100).
  virtual void ShowDiskStatus(const std::string& /*freeText*/, const std::string& /*totalText*/,
                              int /*usedPercent*/) {}
  // To both panels that show it; -1 when the load cannot be read.
  virtual void ShowCpuLoad(int /*percent*/) {}
  virtual void ShowMemoryLoad(int /*percent*/) {}
  // The calendar day changed and the day's timetable was rebuilt: the
  // schedule display is drawn again.
  virtual void ScheduleDayChanged() {}
};

}  // namespace brisk
