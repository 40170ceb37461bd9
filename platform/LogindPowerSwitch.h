#pragma once

#include "platform/PowerSwitch.h"

namespace brisk {

// Asks the login manager on the system bus to power the machine off
// (org.freedesktop.login1.Manager.PowerOff, not interactive). A refusal or
// an unreachable bus is written to the log; the call gives up after a few
// seconds.
class LogindPowerSwitch final : public PowerSwitch {
 public:
  bool PowerOff() override;
};

}  // namespace brisk
