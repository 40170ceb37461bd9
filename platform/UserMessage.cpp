/*
 * Routes user messages to a sink that can be swapped at run time, with standard error as the
 * fallback.
 */
#include "platform/UserMessage.h"

#include <cstdio>
#include <mutex>

namespace brisk {
namespace {

std::mutex sinkLock;
UserMessageSink& Sink() {
  static UserMessageSink sink;
  return sink;
}

}  // namespace

void SetUserMessageSink(UserMessageSink sink) {
  std::lock_guard lock(sinkLock);
  Sink() = std::move(sink);
}

void ShowUserMessage(const std::string& caption, const std::string& text) {
  UserMessageSink sink;
  {
    std::lock_guard lock(sinkLock);
    // The sink is copied under the lock and called outside it, so a sink that calls
    // SetUserMessageSink does not deadlock.
    sink = Sink();
  }
  if (sink) {
    sink(caption, text);
  } else {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace brisk
