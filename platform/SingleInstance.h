#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/InstanceServer.h"
#include "platform/NamedLock.h"

namespace brisk {

// One running copy of a program per user: the copy that holds the named
// lock (the program's name, or "Brisk_Tray") is the one instance and
// answers on the instance channel of its window title. The system frees the
// lock when the holder ends, even by a crash, and a socket left behind is
// taken over by the next holder.
class SingleInstance {
 public:
  SingleInstance(const std::string& lockName, std::string title, EventLoop& loop);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is now the one instance; it then answers on its
  // channel (server().listening()). False when another copy holds the lock.
  // Call on the loop's thread.
  bool Claim();

  // The channel, for the program to add its commands (before or after Claim).
  InstanceServer& server() { return server_; }

 private:
  NamedLock lock_;
  std::string title_;
  InstanceServer server_;
  bool held_ = false;
};

// What a second copy of the main program does: asks the running copy to
// come to the front. False when no copy answered within timeoutMs.
bool ActivateRunningInstance(const std::string& title, uint32_t timeoutMs = 2000);

}  // namespace brisk
