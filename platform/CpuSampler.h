#pragma once

#include <cstdint>
#include <string_view>

namespace brisk {

// Processor load from the kernel's cumulative times in /proc/stat: the share
// of time not spent idle (idle + iowait) since the previous sample. Keep one
// sampler for the life of the program.
class CpuSampler {
 public:
  // Percent 0 to 100 since the previous call, rounded by adding 0.5 and
  // truncating; the first call gives 0. -1 when /proc/stat cannot be read.
  int SampleCpuLoad();
  // The same from the text of /proc/stat.
  int SampleFromText(std::string_view procStat);

 private:
  bool first_ = true;
  uint64_t previousIdle_ = 0;
  uint64_t previousTotal_ = 0;
};

}  // namespace brisk
