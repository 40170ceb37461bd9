/*
 * Tests the local instance channel. InstanceServer listens on a Unix socket under XDG_RUNTIME_DIR,
 * client helpers send it one JSON request per line, and SingleInstance pairs a claim with a server
 * so that a second copy finds the first. The fixture points XDG_RUNTIME_DIR at a fresh temporary
 * folder and runs an EventLoop on its own thread. The expectations show that command handlers run
 * on that thread, and that a server whose loop never runs leaves the client to time out. RawClient
 * sends bytes no proper client would, to check error replies, the line limit, idle drops and
 * ordering.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/InstanceClient.h"
#include "platform/InstanceServer.h"
#include "platform/SingleInstance.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

constexpr uint32_t kWaitMs = 5000;  // bound of every wait; a pass takes far less

// A client that speaks raw bytes, to send what a proper client never would.
class RawClient {
 public:
  // A failed connect is only recorded in connected_, and the destructor still closes the
  // descriptor. The path is cut to fit sun_path, keeping the last byte as the terminator.
  explicit RawClient(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }

  // Loops because send may write only part of the bytes; MSG_NOSIGNAL turns a write to a closed
  // peer into an error return instead of a SIGPIPE.
  void Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        return;  // the server may close a connection it refuses
      }
      sent += static_cast<size_t>(n);
    }
  }
  // The next line, or nothing when the server closed or kWaitMs passed.
  std::optional<std::string> ReadLine() {
    for (;;) {
      // Returns a line as soon as the buffer holds a newline and keeps the bytes after it, so
      // several replies from one read come out one per call.
      if (size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (!Fill()) {
        return std::nullopt;
      }
    }
  }
  // True when the server closed the connection within kWaitMs.
  bool Closed() {
    // Keeps reading until Fill fails; eof_ then tells a close apart from a kWaitMs timeout.
    while (Fill()) {
    }
    return eof_;
  }

 private:
  bool Fill() {
    pollfd p{fd_, POLLIN, 0};
    // poll returns 0 on timeout and -1 on error; both mean no more data, without setting eof_.
    if (::poll(&p, 1, kWaitMs) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
    // recv returns 0 when the peer closed, and an error is handled the same way.
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool eof_ = false;
  std::string buffer_;
};

// A missing line gives a null json, and parse with exceptions turned off gives a discarded value
// for bad text instead of throwing.
nlohmann::json Parse(const std::optional<std::string>& line) {
  return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
}

// Each test gets its own runtime folder and an event loop on a thread of
// its own, as a program's window thread.
class InstanceChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
      savedRuntime_ = old;
    }
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // This must come after the setenv above: the socket path lies under the runtime folder, which
    // the other-user test relies on when it opens up that folder's permissions.
    path_ = InstanceSocketPath("Brisk Test");
  }
  void TearDown() override {
    // Joins the loop thread before the environment is restored, so no handler is still running
    // when TearDown finishes.
    StopLoop();
    if (savedRuntime_) {
      ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  void StartLoop() {
    loopThread_ = std::thread([this] {
      // Stored atomically before Run, so tests can compare the handler's thread against it.
      loopThreadId_ = std::this_thread::get_id();
      loop_.Run();
    });
  }
  void StopLoop() {
    if (loopThread_.joinable()) {
      // Quit is called from the test thread while Run blocks on the loop thread; StopLoop does
      // nothing if the loop was never started.
      loop_.Quit();
      loopThread_.join();
    }
  }
  // A server with an "echo" command that answers what it was given.
  std::unique_ptr<InstanceServer> MakeServer(InstanceServer::Options options = {}) {
    // The server is bound to loop_, so a request gets its answer only while loop_ runs.
    auto server = std::make_unique<InstanceServer>(loop_, options);
    // echo records its thread and count and answers with "said"; the expected replies show that
    // "ok": true is added to what a handler returns.
    server->AddCommand("echo", [this](const nlohmann::json& request) {
      handlerThread_ = std::this_thread::get_id();
      ++handled_;
      return nlohmann::json{{"said", request.value("text", "")}};
    });
    // throw lets a test check that a handler exception becomes the error "failed: broken handler"
    // while the connection stays open.
    server->AddCommand("throw", [](const nlohmann::json&) -> nlohmann::json {
      throw std::runtime_error("broken handler");
    });
    return server;
  }

  // dir_ is declared before loop_ and the thread, so the folder is removed last, after both are
  // gone.
  test::TempDir dir_;
  std::optional<std::string> savedRuntime_;
  std::string path_;
  EventLoop loop_;
  std::thread loopThread_;
  // These are atomic because they are written on the loop thread and read on the test thread.
  std::atomic<std::thread::id> loopThreadId_{};
  std::atomic<std::thread::id> handlerThread_{};
  std::atomic<int> handled_{0};
};

TEST_F(InstanceChannelTest, SecondInstanceFindsTheFirst) {
  StartLoop();
  SingleInstance first("brisk-test-main", "Brisk Test", loop_);
  std::atomic<int> activated{0};
  std::atomic<int> closed{0};
  first.server().AddCommand(kActivateCommand, [&](const nlohmann::json&) {
    ++activated;
    return nlohmann::json::object();
  });
  first.server().AddCommand(kCloseCommand, [&](const nlohmann::json&) {
    ++closed;
    return nlohmann::json::object();
  });
  // The first Claim succeeds and leaves the server listening on the channel named "Brisk Test".
  ASSERT_TRUE(first.Claim());
  ASSERT_TRUE(first.server().listening());

  // The second copy runs on another thread, which the lock tells apart.
  std::atomic<bool> secondClaimed{true};
  // The second copy has its own loop, which never runs: its Claim must fail, while
  // ActivateRunningInstance must still reach the first copy's activate handler.
  std::atomic<bool> activateAnswered{false};
  std::thread([&] {
    EventLoop otherLoop;
    SingleInstance second("brisk-test-main", "Brisk Test", otherLoop);
    secondClaimed = second.Claim();
    activateAnswered = ActivateRunningInstance("Brisk Test", kWaitMs);
  }).join();
  EXPECT_FALSE(secondClaimed.load());
  EXPECT_TRUE(activateAnswered.load());
  EXPECT_EQ(activated.load(), 1);

  nlohmann::json reply;
  // A handler's empty object reply comes back as {"ok": true}.
  ASSERT_TRUE(SendInstanceRequest("Brisk Test", {{"cmd", kCloseCommand}}, &reply, kWaitMs));
  EXPECT_EQ(reply, (nlohmann::json{{"ok", true}}));
  EXPECT_EQ(closed.load(), 1);
}

TEST_F(InstanceChannelTest, HandlersRunOnTheLoopThread) {
  StartLoop();
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(path_));
  nlohmann::json reply;
  ASSERT_TRUE(SendInstanceRequestTo(path_, {{"cmd", "echo"}, {"text", "hi"}}, &reply, kWaitMs));
  EXPECT_EQ(reply, (nlohmann::json{{"ok", true}, {"said", "hi"}}));
  EXPECT_EQ(handlerThread_.load(), loopThreadId_.load());
}

TEST_F(InstanceChannelTest, NoAnswerWithoutAHolder) {
  // With no server holding the socket, activation fails within the 100 ms bound.
  EXPECT_FALSE(ActivateRunningInstance("Brisk Test", 100));
}

TEST_F(InstanceChannelTest, AStuckLoopDoesNotHangTheCaller) {
  auto server = MakeServer();  // the loop is never run
  ASSERT_TRUE(server->Listen(path_));
  // The connection is accepted, but the answer needs loop_, which never runs, so the request gives
  // up after 100 ms and returns false.
  EXPECT_FALSE(SendInstanceRequestTo(path_, {{"cmd", "echo"}}, nullptr, 100));
}

TEST_F(InstanceChannelTest, ALiveHolderIsNotTakenOver) {
  auto first = MakeServer();
  ASSERT_TRUE(first->Listen(path_));
  auto second = MakeServer();
  // Listen refuses a path a live server already answers on, and destroying the refused server must
  // not remove the other server's socket.
  EXPECT_FALSE(second->Listen(path_));
  second.reset();
  EXPECT_TRUE(std::filesystem::exists(path_));  // the loser leaves the socket alone
}

TEST_F(InstanceChannelTest, SocketOfAKilledHolderIsTakenOver) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();  // before this process has threads
  ASSERT_GE(child, 0);
  // The child listens, reports the result through the pipe and waits in pause until it is killed,
  // leaving its socket file on disk with no listener.
  if (child == 0) {
    EventLoop loop;
    InstanceServer holder(loop);
    const char ok = holder.Listen(path_) ? 1 : 0;
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  // Blocks until the child has finished Listen, so the kill cannot land before the socket exists.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(std::filesystem::exists(path_));  // left behind

  StartLoop();
  auto server = MakeServer();
  // Listen takes over a socket file that nobody answers on, unlike the live case above.
  ASSERT_TRUE(server->Listen(path_));
  nlohmann::json reply;
  ASSERT_TRUE(SendInstanceRequestTo(path_, {{"cmd", "echo"}, {"text", "x"}}, &reply, kWaitMs));
  EXPECT_EQ(reply["said"], "x");
  server.reset();
  EXPECT_FALSE(std::filesystem::exists(path_));  // removed at the end
}

TEST_F(InstanceChannelTest, APeerOfAnotherUserIsRefused) {
  // Switching user needs root; without it the test is skipped rather than failed.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    GTEST_SKIP() << "no user 'nobody'";
  }
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  StartLoop();
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(path_));
  // Open the way to the socket, so that only the server's own check stands.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);
  // The socket's parent folder and the socket itself are opened up as well, so the connect gets
  // through and any refusal must come from the server's peer check.
  ASSERT_EQ(::chmod(std::filesystem::path(path_).parent_path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);

  // The address is built before fork, since the child may only make system calls.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
  const char request[] = "{\"cmd\":\"echo\"}\n";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // system calls only: this process has threads
    // Drops the supplementary groups, then the group, then the user; setgid has to come before
    // setuid, which would remove the right to change group. Exit code 3 marks a failed switch.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      ::_exit(3);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ::_exit(2);
    }
    (void)!::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
    char reply[256] = {};
    pollfd p{fd, POLLIN, 0};
    ssize_t got = 0;
    // Waits at most kWaitMs for a reply; with no reply, got stays 0, which counts as refused.
    if (::poll(&p, 1, static_cast<int>(kWaitMs)) > 0) {
      got = ::recv(fd, reply, sizeof(reply) - 1, 0);
    }
    // Refused: an error reply or a closed connection, never an answer.
    const bool answered = got > 0 && std::strstr(reply, "\"ok\":true") != nullptr;
    ::_exit(answered ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not connect, 3: no user switch";
  // The other user's request never reached the echo handler.
  EXPECT_EQ(handled_.load(), 0);
}

// Each case holds the test name suffix, one malformed line, and the error text the reply must
// carry.
struct BadLineCase {
  const char* name;
  std::string line;
  const char* error;
};

class InstanceBadLineTest : public InstanceChannelTest,
                            public testing::WithParamInterface<BadLineCase> {};

TEST_P(InstanceBadLineTest, ErrorReplyAndTheConnectionStaysUsable) {
  StartLoop();
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(path_));
  RawClient client(path_);
  ASSERT_TRUE(client.connected());
  // The bad line is followed by a good echo on the same connection; the second reply shows that
  // the server kept the connection open after the error.
  client.Send(GetParam().line + "\n");
  const nlohmann::json reply = Parse(client.ReadLine());
  EXPECT_EQ(reply.value("ok", true), false) << reply;
  EXPECT_EQ(reply.value("error", ""), GetParam().error) << reply;
  client.Send("{\"cmd\":\"echo\",\"text\":\"after\"}\n");
  EXPECT_EQ(Parse(client.ReadLine()).value("said", ""), "after");
}

// Invalid UTF-8, a truncated object and an array all count as "not a JSON object", and a missing
// or non-string cmd is "no command"; the lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceBadLineTest,
    testing::Values(BadLineCase{"not_json", "hello there", "not a JSON object"},
                    BadLineCase{"cut_short", "{\"cmd\":\"echo\"", "not a JSON object"},
                    BadLineCase{"array", "[1,2,3]", "not a JSON object"},
                    BadLineCase{"bad_utf8", "{\"cmd\":\"\xff\xfe\"}", "not a JSON object"},
                    BadLineCase{"no_cmd", "{\"text\":\"x\"}", "no command"},
                    BadLineCase{"cmd_not_text", "{\"cmd\":5}", "no command"},
                    BadLineCase{"unknown", "{\"cmd\":\"format-disk\"}", "unknown command"},
                    BadLineCase{"throwing_handler", "{\"cmd\":\"throw\"}",
                                "failed: broken handler"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(InstanceChannelTest, AnOverlongLineIsRefusedAndDisconnected) {
  StartLoop();
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(path_));
  // Whether or not the line ends in a newline, a line over kInstanceLineLimit gets "line too long"
  // and then a closed connection.
  for (const bool withNewline : {false, true}) {
    RawClient client(path_);
    ASSERT_TRUE(client.connected());
    client.Send(std::string(kInstanceLineLimit + 100, 'a') + (withNewline ? "\n" : ""));
    EXPECT_EQ(Parse(client.ReadLine()).value("error", ""), "line too long");
    EXPECT_TRUE(client.Closed());
  }
  EXPECT_EQ(handled_.load(), 0);
}

TEST_F(InstanceChannelTest, ASilentPeerBlocksNoOneAndIsDropped) {
  StartLoop();
  // With a 200 ms idle limit, the silent connection does not stop another client's echo from being
  // answered, and it is dropped afterwards.
  auto server = MakeServer(InstanceServer::Options{.idleTimeoutMs = 200, .maxConnections = 16});
  ASSERT_TRUE(server->Listen(path_));
  RawClient silent(path_);
  ASSERT_TRUE(silent.connected());
  nlohmann::json reply;
  ASSERT_TRUE(SendInstanceRequestTo(path_, {{"cmd", "echo"}, {"text", "y"}}, &reply, kWaitMs));
  EXPECT_EQ(reply["said"], "y");
  // Closed waits up to kWaitMs, well past the 200 ms idle limit.
  EXPECT_TRUE(silent.Closed());
}

TEST_F(InstanceChannelTest, RequestsInOneWriteAreAnsweredInOrder) {
  StartLoop();
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(path_));
  RawClient client(path_);
  // Two requests arrive in one write, the first ended by CRLF and followed by an empty line; the
  // replies come back in request order, so the CR does not break parsing.
  client.Send("{\"cmd\":\"echo\",\"text\":\"1\"}\r\n\n{\"cmd\":\"echo\",\"text\":\"2\"}\n");
  EXPECT_EQ(Parse(client.ReadLine()).value("said", ""), "1");
  EXPECT_EQ(Parse(client.ReadLine()).value("said", ""), "2");
  EXPECT_EQ(handled_.load(), 2);  // the blank line is no request
}

}  // namespace
}  // namespace brisk
