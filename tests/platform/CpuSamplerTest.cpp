#include "platform/CpuSampler.h"

#include <gtest/gtest.h>

#include <string>

namespace brisk {
namespace {

// A /proc/stat text whose aggregate line has the given idle, iowait and
// busy (user) times.
std::string Stat(uint64_t busy, uint64_t idle, uint64_t iowait) {
  return "cpu  " + std::to_string(busy) + " 0 0 " + std::to_string(idle) + " " +
         std::to_string(iowait) + " 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 123\n";
}

TEST(CpuSamplerTest, FirstSampleIsZero) {
  CpuSampler sampler;
  EXPECT_EQ(sampler.SampleFromText(Stat(900, 100, 0)), 0);  // 90 % busy since boot
}

struct LoadCase {
  const char* name;
  uint64_t busy, idle, iowait;  // deltas since the first sample
  int expected;
};

class CpuLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(CpuLoadTest, LoadSincePreviousSample) {
  const LoadCase& c = GetParam();
  CpuSampler sampler;
  ASSERT_EQ(sampler.SampleFromText(Stat(1000, 1000, 100)), 0);
  EXPECT_EQ(sampler.SampleFromText(Stat(1000 + c.busy, 1000 + c.idle, 100 + c.iowait)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuLoadTest,
    testing::Values(LoadCase{"quarter_busy", 25, 75, 0, 25},
                    LoadCase{"iowait_counts_as_idle", 50, 25, 25, 50},
                    LoadCase{"two_thirds_rounds_up", 2, 1, 0, 67},   // 66.7 + 0.5
                    LoadCase{"one_third_rounds_down", 1, 2, 0, 33},  // 33.3 + 0.5
                    LoadCase{"all_idle", 0, 200, 0, 0}, LoadCase{"all_busy", 300, 0, 0, 100},
                    LoadCase{"no_time_passed", 0, 0, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CpuSamplerTest, IowaitSteppingBackStaysWithinRange) {
  CpuSampler sampler;
  sampler.SampleFromText(Stat(1000, 1000, 500));
  // idle + iowait went down by 300 while busy rose by 100: more than all of it busy.
  EXPECT_EQ(sampler.SampleFromText(Stat(1400, 1000, 200)), 100);
}

TEST(CpuSamplerTest, UnreadableTextIsMinusOneAndKeepsTheState) {
  CpuSampler sampler;
  EXPECT_EQ(sampler.SampleFromText("garbage\n"), -1);
  EXPECT_EQ(sampler.SampleFromText("cpu  1 2\n"), -1);      // too few fields
  EXPECT_EQ(sampler.SampleFromText(Stat(100, 100, 0)), 0);  // still the first sample
  EXPECT_EQ(sampler.SampleFromText(""), -1);
  EXPECT_EQ(sampler.SampleFromText(Stat(200, 100, 0)), 100);
}

TEST(CpuSamplerTest, ReadsThisMachine) {
  CpuSampler sampler;
  EXPECT_EQ(sampler.SampleCpuLoad(), 0);
  const int load = sampler.SampleCpuLoad();
  EXPECT_GE(load, 0);
  EXPECT_LE(load, 100);
}

}  // namespace
}  // namespace brisk
