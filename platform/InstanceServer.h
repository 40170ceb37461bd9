#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"

namespace brisk {

// The answering end of a program's instance channel: a per-user local socket
// that carries JSON lines, one request object per line ({"cmd": name, ...})
// and one reply object per request ({"ok": true, ...} or {"ok": false,
// "error": text}). Connections are served by a thread of their own that
// never waits on a peer; each request is handed to the event loop, so the
// command handlers run on the loop's thread, in the order the requests came.
// Peers of another user are refused; a line that is not a JSON object or
// names no known command gets an error reply; a line over the limit, or a
// peer that sends no complete request for the idle time, is disconnected.
// Make, use and destroy it on the loop's thread.
class InstanceServer {
 public:
  // Answers a request; the reply gets "ok": true unless it says otherwise.
  using Command = std::function<nlohmann::json(const nlohmann::json& request)>;

  struct Options {
    uint32_t idleTimeoutMs = 10000;
    size_t maxConnections = 16;
  };

  explicit InstanceServer(EventLoop& loop);
  InstanceServer(EventLoop& loop, Options options);
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // Adds or replaces the handler of the command name.
  void AddCommand(const std::string& name, Command handler);

  // Starts answering on the socket at path. A socket left there by a holder
  // that is gone is taken over; false when a live program answers there or
  // the socket cannot be made.
  bool Listen(const std::string& path);
  // Stops answering and removes the socket.
  void Stop();

  bool listening() const { return thread_.joinable(); }
  const std::string& path() const { return path_; }

 private:
  struct Connection;
  struct Request {
    uint64_t connection = 0;
    nlohmann::json body;
  };

  void Serve();
  void Accept(std::map<uint64_t, Connection>& connections);
  void ReadFrom(uint64_t id, Connection& connection);
  // Hands the complete lines of the input on, one request at a time.
  void TakeLines(uint64_t id, Connection& connection);
  void CollectReplies(std::map<uint64_t, Connection>& connections);
  void Dispatch(uint64_t requestId);  // on the loop thread

  EventLoop& loop_;
  Options options_;
  TargetId target_ = 0;
  std::string path_;
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  uint64_t nextConnection_ = 1;  // serving thread only

  std::mutex mutex_;  // guards what follows
  std::map<std::string, Command> commands_;
  std::map<uint64_t, Request> requests_;  // waiting for the loop
  uint64_t nextRequest_ = 1;
  std::vector<std::pair<uint64_t, std::string>> replies_;  // connection, line
};

}  // namespace brisk
