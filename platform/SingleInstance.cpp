#include "platform/SingleInstance.h"

#include "platform/InstanceClient.h"

namespace brisk {

SingleInstance::SingleInstance(const std::string& lockName, std::string title, EventLoop& loop)
    : lock_(lockName), title_(std::move(title)), server_(loop) {}

SingleInstance::~SingleInstance() {
  server_.Stop();
  if (held_) {
    lock_.Release();
  }
}

bool SingleInstance::Claim() {
  if (!held_) {
    held_ = lock_.Wait(0);
    if (!held_) {
      return false;
    }
  }
  // Holding the lock, no other live copy answers on the socket; whatever is
  // there was left by a copy that ended. Without a channel (no socket could
  // be made) the copy still runs alone, only it cannot be called.
  if (!server_.listening()) {
    server_.Listen(InstanceSocketPath(title_));
  }
  return true;
}

bool ActivateRunningInstance(const std::string& title, uint32_t timeoutMs) {
  nlohmann::json reply;
  return SendInstanceRequest(title, nlohmann::json{{"cmd", kActivateCommand}}, &reply, timeoutMs) &&
         reply.value("ok", false);
}

}  // namespace brisk
