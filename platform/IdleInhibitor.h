#pragma once

#include <cstdint>
#include <string>

struct sd_bus;

namespace brisk {

// Keeps the screen saver and the idle power actions away while the main
// program runs, instead of switching the user's settings off and on: the
// desktop's screen-saver inhibit on the session bus, else the login
// manager's "idle" inhibitor on the system bus. Both end by themselves when
// the process ends, even by a crash, so no setting is ever left changed.
class IdleInhibitor {
 public:
  IdleInhibitor() = default;
  ~IdleInhibitor();
  IdleInhibitor(const IdleInhibitor&) = delete;
  IdleInhibitor& operator=(const IdleInhibitor&) = delete;

  // True when an inhibitor is now held. Without a bus or a service that
  // answers: false, silently. Each call waits at most a few seconds.
  bool Hold(const std::string& who, const std::string& why);
  void Release();
  bool held() const { return sessionBus_ != nullptr || logindFd_ >= 0; }

 private:
  bool HoldOnSessionBus(const std::string& who, const std::string& why);
  bool HoldWithLogind(const std::string& who, const std::string& why);

  sd_bus* sessionBus_ = nullptr;  // kept open: the inhibit lives with the connection
  uint32_t cookie_ = 0;
  int logindFd_ = -1;  // the inhibitor lives as long as this descriptor
};

}  // namespace brisk
