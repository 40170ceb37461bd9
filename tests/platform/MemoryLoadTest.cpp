/*
 * Checks that MemoryLoadFromText turns meminfo-style text into a whole-number percentage of
 * physical memory in use, and that SampleMemoryLoad gives a value from 0 to 100 on the running
 * machine. Each MemoryCase row holds a case name, the input text and the expected result, with -1
 * when the total is missing, zero or only a prefix match.
 */
#include "platform/MemoryLoad.h"

#include <gtest/gtest.h>

namespace brisk {
namespace {

struct MemoryCase {
  const char* name;
  const char* text;
  int expected;
};

class MemoryLoadTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLoadTest, UsedShareOfPhysicalMemory) {
  EXPECT_EQ(MemoryLoadFromText(GetParam().text), GetParam().expected);
}

// Worked numbers: 200 kB total with 99 available leaves 101 used, which is 50.5 percent and is
// expected as 51, while 4 of 1000 used is 0.4 and gives 0. Without MemAvailable, free, buffers and
// cached (500 of 1000) count as available, which gives 50. The last argument names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryLoadTest,
    testing::Values(
        MemoryCase{"quarter_used",
                   "MemTotal:       16000000 kB\nMemFree:  1000 kB\n"
                   "MemAvailable:   12000000 kB\nBuffers: 5 kB\n",
                   25},
        MemoryCase{"rounds_half_up", "MemTotal: 200 kB\nMemAvailable: 99 kB\n", 51},  // 50.5
        MemoryCase{"rounds_down", "MemTotal: 1000 kB\nMemAvailable: 996 kB\n", 0},    // 0.4
        MemoryCase{"old_kernel_counts_caches",
                   "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 100 kB\nCached: 300 kB\n", 50},
        MemoryCase{"more_available_than_total", "MemTotal: 100 kB\nMemAvailable: 200 kB\n", 0},
        MemoryCase{"no_total", "MemFree: 100 kB\nMemAvailable: 50 kB\n", -1},
        MemoryCase{"zero_total", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", -1},
        MemoryCase{"prefix_is_not_the_key", "MemTotalX: 100 kB\nMemAvailable: 50 kB\n", -1},
        MemoryCase{"empty", "", -1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MemoryLoadTest, ReadsThisMachine) {
  const int load = SampleMemoryLoad();
  EXPECT_GE(load, 0);
  EXPECT_LE(load, 100);
}

}  // namespace
}  // namespace brisk
