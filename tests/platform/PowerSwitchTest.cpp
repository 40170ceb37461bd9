#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>

#include "platform/DryRunPowerSwitch.h"
#include "platform/FakePowerSwitch.h"
#include "platform/IdleInhibitor.h"
#include "platform/ManualClock.h"
#include "platform/PowerSwitch.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // This is empty when the variable was unset beforehand, which tells the destructor to unset it
  // instead of restoring a value.
  std::optional<std::string> old_;
};

// The guard of the whole suite: every test runs with the dry-run switch.
TEST(PowerSwitchTest, TestsRunWithTheDryRunSwitch) {
  const char* mode = std::getenv("BRISK_POWEROFF");
  ASSERT_NE(mode, nullptr) << "run the tests through ctest or scripts/test.sh";
  EXPECT_STREQ(mode, "dry-run");
  EXPECT_EQ(PowerOffModeFor(mode), PowerOffMode::kDryRun);
}

struct ModeCase {
  const char* value;
  PowerOffMode mode;
};

class PowerOffModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(PowerOffModeTest, OnlyAnUnsetValueReachesTheSystem) {
  EXPECT_EQ(PowerOffModeFor(GetParam().value), GetParam().mode);
}

// Only a null or empty value gives the system mode. Any other text falls to dry run, whatever its
// case or spelling, including "0" and "logind".
INSTANTIATE_TEST_SUITE_P(Cases, PowerOffModeTest,
                         testing::Values(ModeCase{nullptr, PowerOffMode::kSystem},
                                         ModeCase{"", PowerOffMode::kSystem},
                                         ModeCase{"dry-run", PowerOffMode::kDryRun},
                                         ModeCase{"DRY-RUN", PowerOffMode::kDryRun},
                                         ModeCase{"dryrun", PowerOffMode::kDryRun},
                                         ModeCase{"0", PowerOffMode::kDryRun},
                                         ModeCase{"logind", PowerOffMode::kDryRun}));

TEST(PowerSwitchTest, DryRunOnlyNotesTheRequestInTheDebugLog) {
  test::TempDir home;
  ScopedEnv data("BRISK_HOME", home.path().c_str());
  ScopedEnv zone("TZ", "UTC");
  ::tzset();
  ScopedEnv mode("BRISK_POWEROFF", "dry-run");
  auto chosen = MakePowerSwitch();
  ASSERT_NE(dynamic_cast<DryRunPowerSwitch*>(chosen.get()), nullptr);

  test::WriteFile(home.File("DbgInfo.txt"), "20240101_000000\n");
  // TZ is UTC and tzset has run, so the stamp in the expected line is this time in UTC, written as
  // YYYYMMDD_HHMMSS.
  ManualClock clock(0, 1'719'865'805);  // 2024-07-01 20:30:05 UTC
  DryRunPowerSwitch dryRun(clock);
  ASSERT_TRUE(dryRun.PowerOff());
  EXPECT_EQ(test::ReadFile(home.File("DbgInfo.txt")),
            "20240101_000000\npower off requested 20240701_203005\n");
  ASSERT_TRUE(chosen->PowerOff());
  // The first line is 16 bytes and the dry-run line is 36, so the switch made by MakePowerSwitch
  // must write its line at offset 52. Searching from 40 skips the earlier match at 16.
  EXPECT_EQ(test::ReadFile(home.File("DbgInfo.txt")).find("power off requested", 40), 52u);
}

TEST(PowerSwitchTest, FakeCountsRequests) {
  FakePowerSwitch fake;
  fake.accept = false;
  PowerSwitch& power = fake;
  EXPECT_FALSE(power.PowerOff());
  EXPECT_EQ(fake.requests, 1);
}

TEST(IdleInhibitorTest, WithoutABusNothingIsHeldAndNothingIsSaid) {
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brisk-session-bus");
  ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brisk-system-bus");
  testing::internal::CaptureStderr();
  IdleInhibitor inhibitor;
  EXPECT_FALSE(inhibitor.Hold("MervoBox", "watching TV"));
  EXPECT_FALSE(inhibitor.held());
  inhibitor.Release();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace brisk
