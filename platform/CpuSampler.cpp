#include "platform/CpuSampler.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace brisk {
namespace {

struct CpuTimes {
  uint64_t idle = 0;
  uint64_t total = 0;
};

// The aggregate "cpu" line: user nice system idle iowait irq softirq steal,
// then guest times that are already counted in user and nice.
bool ParseCpuLine(std::string_view text, CpuTimes& times) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with("cpu ")) {
      continue;
    }
    std::vector<uint64_t> fields;
    const char* p = line.data() + 3;
    const char* last = line.data() + line.size();
    while (p < last && fields.size() < 8) {
      while (p < last && *p == ' ') {
        ++p;
      }
      uint64_t value = 0;
      auto [next, error] = std::from_chars(p, last, value);
      if (error != std::errc() || next == p) {
        break;
      }
      fields.push_back(value);
      p = next;
    }
    if (fields.size() < 4) {
      return false;
    }
    times.idle = fields[3] + (fields.size() > 4 ? fields[4] : 0);
    times.total = 0;
    for (uint64_t value : fields) {
      times.total += value;
    }
    return true;
  }
  return false;
}

}  // namespace

int CpuSampler::SampleCpuLoad() {
  std::string text;
  if (!ReadWholeFile("/proc/stat", &text)) {
    return -1;
  }
  return SampleFromText(text);
}

int CpuSampler::SampleFromText(std::string_view procStat) {
  CpuTimes now;
  if (!ParseCpuLine(procStat, now)) {
    return -1;
  }
  int load = 0;
  if (!first_ && now.total > previousTotal_) {
    // The iowait count may step back a little, so the idle share can leave
    // 0..1; the result is kept within 0..100.
    const double idleDelta = static_cast<double>(now.idle) - static_cast<double>(previousIdle_);
    const double totalDelta = static_cast<double>(now.total - previousTotal_);
    const double value = (1.0 - idleDelta / totalDelta) * 100.0 + 0.5;
    load = value < 0.0 ? 0 : value > 100.0 ? 100 : static_cast<int>(value);
  }
  first_ = false;
  previousIdle_ = now.idle;
  previousTotal_ = now.total;
  return load;
}

}  // namespace brisk
