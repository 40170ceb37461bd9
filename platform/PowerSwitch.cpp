/*
 * Chooses the power switch from BRISK_POWEROFF. MakePowerSwitch reads the variable on every call,
 * and PowerOffModeFor maps its value to a mode.
 */
#include "platform/PowerSwitch.h"

#include <cstdlib>
#include <cstring>

#include "platform/DryRunPowerSwitch.h"
#include "platform/LogindPowerSwitch.h"

namespace brisk {

PowerOffMode PowerOffModeFor(const char* value) {
  if (value == nullptr || *value == '\0') {
    return PowerOffMode::kSystem;
  }
  // The text is never compared: any non-empty value, "dry-run" included, lands here.
  return PowerOffMode::kDryRun;
}

std::unique_ptr<PowerSwitch> MakePowerSwitch() {
  if (PowerOffModeFor(std::getenv("BRISK_POWEROFF")) == PowerOffMode::kDryRun) {
    return std::make_unique<DryRunPowerSwitch>();
  }
  return std::make_unique<LogindPowerSwitch>();
}

}  // namespace brisk
