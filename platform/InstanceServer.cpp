/*
 * A serving thread owns the listening socket and every connection, and polls them together with an
 * eventfd that Stop and Dispatch write to wake it. Complete lines are parsed on that thread, and
 * each valid request is stored in requests_ under mutex_ and posted to the event loop. Dispatch
 * runs the handler on the loop's thread and queues the reply line in replies_, which the serving
 * thread moves into the connection's output on its next pass. A connection takes no new request
 * until the current one is answered.
 */
#include "platform/InstanceServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/InstanceClient.h"

namespace brisk {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The message that hands a request to the loop thread (wparam = request id).
constexpr uint32_t kRequestMessage = kWmUser + 0x200;

nlohmann::json Error(const std::string& text) {
  return nlohmann::json{{"ok", false}, {"error", text}};
}

std::string Line(const nlohmann::json& reply) {
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// True when a program accepts connections at address (a live holder).
bool SomeoneAnswers(const sockaddr_un& address) {
  // When no probe can be made, the holder is taken as live, so Listen never removes a socket it
  // could not check.
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) {
    return true;
  }
  const int result = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int error = errno;
  ::close(probe);
  // Only a refused connection or a missing file marks the socket as stale. Any other failure, such
  // as EAGAIN on this non-blocking probe, counts as live.
  return result == 0 || (error != ECONNREFUSED && error != ENOENT);
}

}  // namespace

struct InstanceServer::Connection {
  int fd = -1;
  std::string input;
  std::string output;
  bool busy = false;              // a request waits for its reply
  bool closeAfterOutput = false;  // a fault: the rest of the input is not read
  bool peerClosed = false;
  SteadyClock::time_point deadline;
};

InstanceServer::InstanceServer(EventLoop& loop) : InstanceServer(loop, Options{}) {}

InstanceServer::InstanceServer(EventLoop& loop, Options options) : loop_(loop), options_(options) {
  target_ = loop_.AddTarget([this](const Message& m) {
    if (m.message == kRequestMessage) {
      Dispatch(m.wparam);
    }
  });
}

InstanceServer::~InstanceServer() {
  // Stop runs first, so the serving thread has ended and posts nothing more before the target is
  // removed.
  Stop();
  loop_.RemoveTarget(target_);
}

void InstanceServer::AddCommand(const std::string& name, Command handler) {
  std::lock_guard lock(mutex_);
  commands_[name] = std::move(handler);
}

bool InstanceServer::Listen(const std::string& path) {
  Stop();
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  auto bindTo = [&] {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  };
  bool bound = bindTo();
  if (!bound && errno == EADDRINUSE && !SomeoneAnswers(address)) {
    ::unlink(path.c_str());  // left by a holder that is gone
    bound = bindTo();
  }
  struct stat info {};
  // Mode 0600 limits the socket file to its owner. stat records the device and inode that Stop
  // compares before unlinking.
  if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::stat(path.c_str(), &info) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  socketDevice_ = info.st_dev;
  socketInode_ = info.st_ino;
  stopping_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void InstanceServer::Stop() {
  if (!thread_.joinable()) {
    return;
  }
  // Writing the eventfd after setting stopping_ wakes the poll in Serve at once, so join does not
  // wait out a timeout.
  stopping_ = true;
  const uint64_t one = 1;
  (void)!::write(wakeFd_, &one, sizeof(one));
  thread_.join();
  ::close(listenFd_);
  listenFd_ = -1;
  // Only our own socket goes: a later holder may have taken the name.
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == socketDevice_ &&
      info.st_ino == socketInode_) {
    ::unlink(path_.c_str());
  }
  // wakeFd_ is closed and set to -1 under the lock that Dispatch holds while it checks and writes
  // it, so a late reply is dropped rather than written to a closed descriptor. Clearing requests_
  // makes any Dispatch still posted return early.
  std::lock_guard lock(mutex_);
  ::close(wakeFd_);
  wakeFd_ = -1;
  requests_.clear();
  replies_.clear();
}

void InstanceServer::Serve() {
  std::map<uint64_t, Connection> connections;
  std::vector<pollfd> polled;
  std::vector<uint64_t> polledIds;
  while (!stopping_) {
    // Replies are collected first, so busy flags, output and deadlines are current before the poll
    // set is built.
    CollectReplies(connections);
    const auto now = SteadyClock::now();
    int timeoutMs = -1;
    polled.assign({pollfd{wakeFd_, POLLIN, 0}});
    polledIds.assign({0});
    // At the connection limit, the listening socket is left out, so new peers wait in its backlog
    // until a slot frees.
    if (connections.size() < options_.maxConnections) {
      polled.push_back(pollfd{listenFd_, POLLIN, 0});
      polledIds.push_back(0);
    }
    for (auto it = connections.begin(); it != connections.end();) {
      Connection& c = it->second;
      // A peer the loop owes no reply is dropped when it is done, or when it
      // neither sends a request nor takes its reply within the idle time.
      const bool finished = c.output.empty() && (c.peerClosed || c.closeAfterOutput);
      if (!c.busy && (finished || now >= c.deadline)) {
        ::close(c.fd);
        it = connections.erase(it);
        continue;
      }
      // A busy connection is still polled, with no events, so a hang-up or error is reported. It
      // is then marked closed but kept until its reply arrives.
      short events = c.output.empty() ? 0 : POLLOUT;
      if (!c.busy && c.output.empty() && !c.peerClosed && !c.closeAfterOutput) {
        events |= POLLIN;  // otherwise the next lines wait in the socket
      }
      if (!c.busy) {
        // The duration cast truncates, so 1 ms is added to avoid waking just before the deadline:
        // 2.7 ms left gives 2 + 1 = 3. Busy connections set no timeout; with none at all, poll
        // waits until woken.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count() + 1;
        timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min<int>(timeoutMs, left);
      }
      polled.push_back(pollfd{c.fd, events, 0});
      polledIds.push_back(it->first);
      ++it;
    }
    if (::poll(polled.data(), polled.size(), timeoutMs) < 0) {
      continue;  // interrupted
    }
    if (polled[0].revents != 0) {
      uint64_t count = 0;
      (void)!::read(wakeFd_, &count, sizeof(count));
    }
    for (size_t i = 1; i < polled.size(); ++i) {
      if (polled[i].revents == 0) {
        continue;
      }
      if (polled[i].fd == listenFd_) {
        Accept(connections);
        continue;
      }
      // Every id here is in the map, because connections are erased only while the poll set is
      // built, and std::map references stay valid while Accept inserts.
      Connection& c = connections[polledIds[i]];
      if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        // With POLLIN requested, ReadFrom sees the end of stream itself; otherwise a hang-up or
        // error drops any unsent output.
        if (polled[i].events & POLLIN) {
          ReadFrom(polledIds[i], c);
        } else if (polled[i].revents & (POLLHUP | POLLERR)) {
          c.peerClosed = true;
          c.output.clear();
        }
      }
      if ((polled[i].revents & POLLOUT) && !c.output.empty()) {
        // A partial send removes only what went out. MSG_NOSIGNAL turns a closed peer into an
        // error instead of SIGPIPE.
        const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
        if (n > 0) {
          c.output.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          c.output.clear();
          c.peerClosed = true;
        }
      }
    }
  }
  for (auto& [id, c] : connections) {
    ::close(c.fd);
  }
}

void InstanceServer::Accept(std::map<uint64_t, Connection>& connections) {
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    return;
  }
  ucred peer{};
  socklen_t size = sizeof(peer);
  // A peer whose user differs from this process's effective user gets a one-shot, non-blocking
  // refusal and is closed.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
    const std::string refusal = Line(Error("refused: not the same user"));
    (void)!::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    return;
  }
  Connection c;
  c.fd = fd;
  c.deadline = SteadyClock::now() + std::chrono::milliseconds(options_.idleTimeoutMs);
  connections.emplace(nextConnection_++, std::move(c));
}

void InstanceServer::ReadFrom(uint64_t id, Connection& c) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
    if (n > 0) {
      c.input.append(buffer, static_cast<size_t>(n));
      // Reading stops past kInstanceLineLimit + 1 bytes, which is enough for TakeLines to refuse
      // the line; the rest stays in the socket.
      if (c.input.size() > kInstanceLineLimit + 1) {
        break;  // enough to judge the line
      }
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      c.peerClosed = true;
    }
    break;
  }
  TakeLines(id, c);
}

void InstanceServer::TakeLines(uint64_t id, Connection& c) {
  // Taking stops while a request is out or after a fault; lines left in input are taken again when
  // CollectReplies delivers the reply.
  while (!c.busy && !c.closeAfterOutput) {
    const size_t end = c.input.find('\n');
    if (end == std::string::npos) {
      // Without a newline, more than kInstanceLineLimit bytes already make the line too long, so
      // the input is dropped and the peer is closed after the error is sent.
      if (c.input.size() > kInstanceLineLimit) {
        c.output += Line(Error("line too long"));
        c.closeAfterOutput = true;
        c.input.clear();
      }
      return;
    }
    std::string line = c.input.substr(0, end);
    c.input.erase(0, end + 1);
    c.deadline = SteadyClock::now() + std::chrono::milliseconds(options_.idleTimeoutMs);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.find_first_not_of(" \t") == std::string::npos) {
      continue;  // a blank line is no request
    }
    if (line.size() > kInstanceLineLimit) {
      c.output += Line(Error("line too long"));
      c.closeAfterOutput = true;
      return;
    }
    nlohmann::json body = nlohmann::json::parse(line, nullptr, false);
    // A bad line gets its error reply, but the connection stays open and the next line is taken.
    if (body.is_discarded() || !body.is_object()) {
      c.output += Line(Error("not a JSON object"));
      continue;
    }
    auto cmd = body.find("cmd");
    if (cmd == body.end() || !cmd->is_string()) {
      c.output += Line(Error("no command"));
      continue;
    }
    uint64_t requestId = 0;
    {
      std::lock_guard lock(mutex_);
      requestId = nextRequest_++;
      requests_.emplace(requestId, Request{id, std::move(body)});
    }
    c.busy = true;
    if (!loop_.Post(target_, kRequestMessage, requestId)) {
      std::lock_guard lock(mutex_);
      requests_.erase(requestId);
      c.busy = false;
      c.output += Line(Error("not answering"));
    }
  }
}

void InstanceServer::CollectReplies(std::map<uint64_t, Connection>& connections) {
  std::vector<std::pair<uint64_t, std::string>> replies;
  {
    std::lock_guard lock(mutex_);
    // Swapping takes all pending replies out in one step, so the lock is held only briefly.
    replies.swap(replies_);
  }
  for (auto& [id, line] : replies) {
    auto it = connections.find(id);
    if (it == connections.end()) {
      continue;
    }
    it->second.output += line;
    it->second.busy = false;
    it->second.deadline = SteadyClock::now() + std::chrono::milliseconds(options_.idleTimeoutMs);
    TakeLines(id, it->second);  // lines that came while the request ran
  }
}

void InstanceServer::Dispatch(uint64_t requestId) {
  Request request;
  Command command;
  {
    // The request and its handler are taken under the lock, but the handler runs outside it, so it
    // may call AddCommand without deadlocking on the non-recursive mutex.
    std::lock_guard lock(mutex_);
    auto it = requests_.find(requestId);
    if (it == requests_.end()) {
      return;  // stopped meanwhile
    }
    request = std::move(it->second);
    requests_.erase(it);
    auto found = commands_.find(request.body["cmd"].get<std::string>());
    if (found != commands_.end()) {
      command = found->second;
    }
  }
  nlohmann::json reply;
  if (!command) {
    reply = Error("unknown command");
  } else {
    try {
      reply = command(request.body);
    } catch (const std::exception& e) {
      reply = Error(std::string("failed: ") + e.what());
    }
    // A non-object result is wrapped, so a handler returning 42 replies {"ok":true,"result":42};
    // an object without "ok" gets "ok": true added.
    if (!reply.is_object()) {
      reply = nlohmann::json{{"ok", true}, {"result", std::move(reply)}};
    } else if (!reply.contains("ok")) {
      reply["ok"] = true;
    }
  }
  std::string line = Line(reply);
  // An oversized reply is replaced by a short error, so every line the server sends stays within
  // the client's line limit.
  if (line.size() > kInstanceLineLimit) {
    line = Line(Error("reply too long"));
  }
  std::lock_guard lock(mutex_);
  if (wakeFd_ < 0) {
    return;
  }
  replies_.emplace_back(request.connection, std::move(line));
  const uint64_t one = 1;
  (void)!::write(wakeFd_, &one, sizeof(one));
}

}  // namespace brisk
