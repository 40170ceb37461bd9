/*
 * Client side of the instance channel. It connects to the per-title Unix socket, writes one JSON
 * request line and reads back one reply line. Every wait is bounded by a single deadline taken at
 * the start and polled through WaitFor.
 */
#include "platform/InstanceClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/NamedLock.h"

namespace brisk {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Clamped at 0, so once the deadline has passed, poll only checks readiness and returns at once.
int RemainingMs(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, SteadyClock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    // Each retry after EINTR recomputes the remaining time, so interruptions cannot stretch the
    // total wait.
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    if (ready > 0) {
      return true;
    }
    if (ready == 0 || errno != EINTR) {
      return false;
    }
  }
}

}  // namespace

std::string InstanceSocketPath(const std::string& title) {
  std::string safe;
  for (char c : title) {
    // '/' and NUL would add a directory level or cut the path short, so "A/B" becomes "A_B.sock".
    safe += (c == '/' || c == '\0') ? '_' : c;
  }
  return RuntimeDirectory() + "/" + safe + ".sock";
}

bool SendInstanceRequestTo(const std::string& path, const nlohmann::json& request,
                           nlohmann::json* reply, uint32_t timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  bool ok = false;
  std::string line = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string received;
  // The socket is non-blocking, so only a connect that succeeds at once is used; any other result
  // goes straight to close and returns false.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    size_t sent = 0;
    while (sent < line.size() && WaitFor(fd, POLLOUT, deadline)) {
      const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
      // A partial send moves sent forward; EAGAIN or EINTR counts as zero bytes and waits for the
      // next POLLOUT.
      sent += n > 0 ? static_cast<size_t>(n) : 0;
    }
    char buffer[4096];
    // Reading starts only after the whole request went out. It stops at the first newline, at end
    // of stream, past the line limit, or at the deadline.
    while (sent == line.size() && received.find('\n') == std::string::npos &&
           received.size() <= kInstanceLineLimit && WaitFor(fd, POLLIN, deadline)) {
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        break;
      }
      received.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    }
    const size_t end = received.find('\n');
    if (end != std::string::npos) {
      // Bytes after the first newline are ignored. Parsing without exceptions yields a discarded
      // value on bad input, which is not an object.
      nlohmann::json parsed = nlohmann::json::parse(received.substr(0, end), nullptr, false);
      ok = parsed.is_object();
      if (ok && reply != nullptr) {
        *reply = std::move(parsed);
      }
    }
  }
  ::close(fd);
  return ok;
}

bool SendInstanceRequest(const std::string& title, const nlohmann::json& request,
                         nlohmann::json* reply, uint32_t timeoutMs) {
  return SendInstanceRequestTo(InstanceSocketPath(title), request, reply, timeoutMs);
}

}  // namespace brisk
