/*
 * Each tick asks the optional sources for figures, falling back to the kept CPU sampler and the
 * system memory load when none are set, and passes the results to the display. The disk panel is
 * updated only when the disk's texts can be formed.
 */
#include "media/StatusMonitor.h"

#include <algorithm>

#include "platform/MemoryLoad.h"

namespace brisk {

StatusMonitor::StatusMonitor(StatusDisplay& display, std::function<std::string(int)> strings,
                             StatusSources sources)
    : display_(display), strings_(std::move(strings)), sources_(std::move(sources)) {}

void StatusMonitor::Tick() {
  if (sources_.recordingDisk) {
    if (const std::optional<DiskInfo> disk = sources_.recordingDisk()) {
      ShowDiskStatus(*disk);
    }
  }
  display_.ShowCpuLoad(sources_.cpuLoad ? sources_.cpuLoad() : cpu_.SampleCpuLoad());
  // The day-change check runs only when a source for it is set; otherwise the schedule is never
  // redrawn from here.
  if (sources_.dayChanged && sources_.dayChanged()) {
    display_.ScheduleDayChanged();
  }
  display_.ShowMemoryLoad(sources_.memoryLoad ? sources_.memoryLoad() : SampleMemoryLoad());
}

void StatusMonitor::ShowDiskStatus(const DiskInfo& disk) {
  DiskStatusTexts texts;
  // Without a strings function, the words "Free" and "Total" are empty.
  const auto word = [this](int id) { return strings_ ? strings_(id) : std::string(); };
  if (FormatDiskStatus(disk, word(kFreeString), word(kTotalString), &texts)) {
    display_.ShowDiskStatus(texts.freeText, texts.totalText, texts.usedPercent);
  }
}

bool StatusMonitor::FormatDiskStatus(const DiskInfo& disk, const std::string& freeWord,
                                     const std::string& totalWord, DiskStatusTexts* out) {
  if (disk.root.empty() || disk.totalMB == 0) {
    return false;
  }
  out->freeText = disk.root + " " + freeWord + " " + std::to_string(disk.freeMB) + " M";
  out->totalText = totalWord + " " + std::to_string(disk.totalMB) + " M";
  // More free than total (a file system that reports so) shows an empty bar.
  const uint64_t freePercent = std::min<uint64_t>(disk.freeMB, disk.totalMB) * 100 / disk.totalMB;
  out->usedPercent = static_cast<int>(100 - freePercent);
  return true;
}

}  // namespace brisk
