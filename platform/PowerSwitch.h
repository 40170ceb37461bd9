#pragma once

#include <memory>
#include <string_view>

namespace brisk {

// Switches the computer off, the last step of a shutdown request. The
// programs choose the switch once at start-up with MakePowerSwitch; tests
// use a fake one.
class PowerSwitch {
 public:
  virtual ~PowerSwitch() = default;
  // Asks for the power-off; true when it was accepted. Never waits long.
  virtual bool PowerOff() = 0;
};

enum class PowerOffMode {
  kSystem,  // ask the system's login manager
  kDryRun,  // only note the request in "DbgInfo.txt"
};

// The mode named by the value of BRISK_POWEROFF: unset or empty is the
// system; "dry-run", and any value not understood, is the dry run, so a
// mistyped setting can never switch the machine off.
PowerOffMode PowerOffModeFor(const char* value);

// The switch for BRISK_POWEROFF as it is now.
std::unique_ptr<PowerSwitch> MakePowerSwitch();

}  // namespace brisk
