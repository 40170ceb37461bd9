#pragma once

#include "platform/Clock.h"
#include "platform/PowerSwitch.h"

namespace brisk {

// The switch of every test, script and CI run (BRISK_POWEROFF=dry-run): it
// writes "power off requested" with the local time into "DbgInfo.txt" and
// does nothing else.
class DryRunPowerSwitch final : public PowerSwitch {
 public:
  explicit DryRunPowerSwitch(Clock& clock = SystemClock()) : clock_(clock) {}
  bool PowerOff() override;

 private:
  Clock& clock_;
};

}  // namespace brisk
