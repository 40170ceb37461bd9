// The status panel's tick: disk texts and bar, processor and memory loads,
// the day-change check, in their order.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "media/StatusMonitor.h"

namespace brisk {
namespace {

// Maps the two string ids the monitor asks for to short labels, and any other id to "?".
std::string Strings(int id) {
  return id == 35007 ? "Free" : id == 35054 ? "Total" : "?";
}

// Writes each display call as a line of text, so tests can compare the calls and their order.
class LogDisplay : public StatusDisplay {
 public:
  void ShowDiskStatus(const std::string& freeText, const std::string& totalText,
                      int usedPercent) override {
    log.push_back("disk " + freeText + " | " + totalText + " | " + std::to_string(usedPercent));
  }
  void ShowCpuLoad(int percent) override { log.push_back("cpu " + std::to_string(percent)); }
  void ShowMemoryLoad(int percent) override { log.push_back("memory " + std::to_string(percent)); }
  void ScheduleDayChanged() override { log.push_back("day"); }
  std::vector<std::string> log;
};

DiskInfo Disk(const std::string& root, uint64_t totalMB, uint64_t freeMB) {
  DiskInfo disk;
  disk.root = root;
  disk.totalMB = totalMB;
  disk.freeMB = freeMB;
  return disk;
}

TEST(StatusMonitorTest, DiskTextsAndBar) {
  struct Case {
    DiskInfo disk;
    bool shown;
    std::string freeText;
    std::string totalText;
    int used;
  };
  // used is the used share of total rounded to a whole percent: 15000 of 20000 gives 75, and 2 of
  // 3 gives 67. A 6000000000 M disk with nothing free gives 100, free above total gives 0, and a
  // zero total or an empty root shows nothing.
  const Case cases[] = {
      {Disk("/media/d", 20000, 5000), true, "/media/d Free 5000 M", "Total 20000 M", 75},
      {Disk("/", 3, 1), true, "/ Free 1 M", "Total 3 M", 67},
      {Disk("/", 20000, 20000), true, "/ Free 20000 M", "Total 20000 M", 0},
      {Disk("/big", 6000000000, 0), true, "/big Free 0 M", "Total 6000000000 M", 100},
      {Disk("/odd", 100, 150), true, "/odd Free 150 M", "Total 100 M", 0},
      {Disk("/media/d", 0, 5000), false, "", "", 0},
      {Disk("", 20000, 5000), false, "", "", 0},
  };
  for (const Case& c : cases) {
    DiskStatusTexts texts;
    ASSERT_EQ(StatusMonitor::FormatDiskStatus(c.disk, "Free", "Total", &texts), c.shown)
        << c.disk.root;
    if (c.shown) {
      EXPECT_EQ(texts.freeText, c.freeText);
      EXPECT_EQ(texts.totalText, c.totalText);
      EXPECT_EQ(texts.usedPercent, c.used) << c.freeText;
    }
  }
}

TEST(StatusMonitorTest, TickInItsOrderAndATotalOfZeroLeavesTheTexts) {
  LogDisplay display;
  std::optional<DiskInfo> disk = Disk("/media/d", 20000, 5000);
  bool dayChange = false;
  StatusSources sources;
  sources.recordingDisk = [&] { return disk; };
  sources.cpuLoad = [] { return 12; };
  sources.memoryLoad = [] { return 34; };
  sources.dayChanged = [&] { return dayChange; };
  // The sources read the captured locals on each Tick, so changing disk and dayChange between
  // ticks changes what is shown.
  StatusMonitor monitor(display, Strings, sources);
  monitor.Tick();
  EXPECT_EQ(display.log, (std::vector<std::string>{"disk /media/d Free 5000 M | Total 20000 M | 75",
                                                   "cpu 12", "memory 34"}));
  display.log.clear();
  disk->totalMB = 0;
  dayChange = true;
  // With a zero total the disk line is dropped, and the day check is logged between processor and
  // memory.
  monitor.Tick();
  EXPECT_EQ(display.log, (std::vector<std::string>{"cpu 12", "day", "memory 34"}));
  display.log.clear();
  disk.reset();  // no recording disk
  dayChange = false;
  monitor.Tick();
  EXPECT_EQ(display.log, (std::vector<std::string>{"cpu 12", "memory 34"}));
}

TEST(StatusMonitorTest, TheSystemsFiguresFirstProcessorSampleIsZero) {
  LogDisplay display;
  // Without sources the monitor reads the system's own figures. Two ticks log only processor and
  // memory, four lines in all.
  StatusMonitor monitor(display, Strings);
  monitor.Tick();
  monitor.Tick();
  ASSERT_EQ(display.log.size(), 4u);
  // The first processor figure must be 0, while the second may be any value from 0 to 100.
  EXPECT_EQ(display.log[0], "cpu 0");
  const int cpu = std::stoi(display.log[2].substr(4));
  EXPECT_GE(cpu, 0);
  EXPECT_LE(cpu, 100);
  for (const size_t i : {size_t{1}, size_t{3}}) {
    // Checks that the line starts with "memory " before reading the number after it.
    ASSERT_EQ(display.log[i].rfind("memory ", 0), 0u);
    const int memory = std::stoi(display.log[i].substr(7));
    EXPECT_GT(memory, 0);
    EXPECT_LE(memory, 100);
  }
}

}  // namespace
}  // namespace brisk
