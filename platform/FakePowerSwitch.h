#pragma once

#include "platform/PowerSwitch.h"

namespace brisk {

// A power switch for tests: counts the requests and answers as told.
class FakePowerSwitch final : public PowerSwitch {
 public:
  int requests = 0;
  bool accept = true;

  bool PowerOff() override {
    ++requests;
    return accept;
  }
};

}  // namespace brisk
