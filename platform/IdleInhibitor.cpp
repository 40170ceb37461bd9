/*
 * Tries the desktop screen-saver Inhibit over the user's session bus first and the login manager's
 * idle inhibitor over the system bus second, stopping at the first that works. The session route
 * keeps its bus connection and cookie for UnInhibit. The logind route keeps only a duplicated
 * descriptor and closes its bus at once. Release undoes whichever is held, and the destructor
 * calls it.
 */
#include "platform/IdleInhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace brisk {
namespace {

// Two seconds per method call, so a service that is absent or hangs cannot stall Hold for long.
constexpr uint64_t kCallTimeoutUs = 2'000'000;
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";

}  // namespace

IdleInhibitor::~IdleInhibitor() {
  Release();
}

bool IdleInhibitor::Hold(const std::string& who, const std::string& why) {
  // A second Hold while one is held changes nothing and reports success.
  if (held()) {
    return true;
  }
  return HoldOnSessionBus(who, why) || HoldWithLogind(who, why);
}

bool IdleInhibitor::HoldOnSessionBus(const std::string& who, const std::string& why) {
  sd_bus* bus = nullptr;
  if (::sd_bus_open_user(&bus) < 0) {
    return false;
  }
  ::sd_bus_set_method_call_timeout(bus, kCallTimeoutUs);
  sd_bus_message* reply = nullptr;
  uint32_t cookie = 0;
  const bool ok = ::sd_bus_call_method(bus, kScreenSaver, kScreenSaverPath, kScreenSaver, "Inhibit",
                                       nullptr, &reply, "ss", who.c_str(), why.c_str()) >= 0 &&
                  ::sd_bus_message_read(reply, "u", &cookie) >= 0;
  ::sd_bus_message_unref(reply);
  if (!ok) {
    ::sd_bus_flush_close_unref(bus);
    return false;
  }
  sessionBus_ = bus;
  cookie_ = cookie;
  return true;
}

bool IdleInhibitor::HoldWithLogind(const std::string& who, const std::string& why) {
  sd_bus* bus = nullptr;
  if (::sd_bus_open_system(&bus) < 0) {
    return false;
  }
  ::sd_bus_set_method_call_timeout(bus, kCallTimeoutUs);
  sd_bus_message* reply = nullptr;
  int fd = -1;
  const bool ok = ::sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "Inhibit", nullptr, &reply,
                                       "ssss", "idle", who.c_str(), why.c_str(), "block") >= 0 &&
                  ::sd_bus_message_read(reply, "h", &fd) >= 0;
  // The descriptor belongs to the reply; ours is a copy.
  logindFd_ = ok ? ::fcntl(fd, F_DUPFD_CLOEXEC, 3) : -1;
  ::sd_bus_message_unref(reply);
  ::sd_bus_flush_close_unref(bus);
  // logindFd_ is the duplicate, numbered 3 or higher and close-on-exec; the result is false when
  // the call or the duplication failed.
  return logindFd_ >= 0;
}

void IdleInhibitor::Release() {
  // The reply to UnInhibit is ignored; the connection is closed either way.
  if (sessionBus_ != nullptr) {
    ::sd_bus_call_method(sessionBus_, kScreenSaver, kScreenSaverPath, kScreenSaver, "UnInhibit",
                         nullptr, nullptr, "u", cookie_);
    ::sd_bus_flush_close_unref(sessionBus_);
    sessionBus_ = nullptr;
  }
  if (logindFd_ >= 0) {
    ::close(logindFd_);
    logindFd_ = -1;
  }
}

}  // namespace brisk
