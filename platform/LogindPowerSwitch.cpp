/*
 * Powers the machine off through logind over the system bus. It opens a fresh bus connection for
 * each call and releases it whatever the outcome.
 */
#include "platform/LogindPowerSwitch.h"

#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/DebugLog.h"

namespace brisk {
namespace {

constexpr uint64_t kCallTimeoutUs = 5'000'000;

void LogFailure(const std::string& what) {
  const std::string line = "power off failed: " + what;
  std::fprintf(stderr, "%s\n", line.c_str());
  AppendToDebugLog(line);
}

}  // namespace

bool LogindPowerSwitch::PowerOff() {
  sd_bus* bus = nullptr;
  int result = ::sd_bus_open_system(&bus);
  if (result < 0) {
    LogFailure(std::string("no system bus: ") + std::strerror(-result));
    return false;
  }
  ::sd_bus_set_method_call_timeout(bus, kCallTimeoutUs);
  sd_bus_error error{};  // the same as SD_BUS_ERROR_NULL, without a C compound literal
  // The final "b" argument 0 asks for no interactive authentication, and the timeout set above
  // bounds the wait at five seconds.
  result =
      ::sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", "PowerOff", &error, nullptr, "b", 0);
  // The bus error's message is preferred over the bare errno text.
  if (result < 0) {
    LogFailure(error.message != nullptr ? error.message : std::strerror(-result));
  }
  ::sd_bus_error_free(&error);
  ::sd_bus_flush_close_unref(bus);
  return result >= 0;
}

}  // namespace brisk
