/*
 * Checks that programs start detached. StartSiblingProgram launches a named program from the
 * module folder with that folder as its working directory, and StartDetachedProgram launches a
 * given path in a given folder. The fixture binds a datagram socket in a temporary folder and
 * passes its path through BRISK_HELPER_REPORT. The helper sends back its argument count, parent,
 * session, the number of open descriptors from 3 up, and its folder, which WaitForReport parses.
 * ExpectDetached then requires no arguments, a different parent and session, no inherited files
 * and no child of ours.
 */
#include "platform/ProgramStarter.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/ProgramDirectory.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

constexpr const char* kHelper = "platform_sibling_helper";

// What the helper program reports about its start.
struct HelperReport {
  int argc = 0;
  pid_t parent = 0;
  pid_t session = 0;
  int openFiles = -1;
  std::string folder;
};

// Receives the helper's report on a datagram socket in a temporary folder.
class ProgramStarterTest : public testing::Test {
 protected:
  void SetUp() override {
    socketPath_ = dir_.File("report.sock");
    // SOCK_CLOEXEC keeps this socket out of the started program, so the helper's count of open
    // descriptors can reach zero.
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::setenv("BRISK_HELPER_REPORT", socketPath_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("BRISK_HELPER_REPORT");
    ::close(fd_);
  }

  std::optional<HelperReport> WaitForReport() {
    pollfd p{fd_, POLLIN, 0};
    // Waits up to 10 seconds for the helper's datagram. A timeout or a poll error gives no report.
    if (::poll(&p, 1, 10000) <= 0) {
      return std::nullopt;
    }
    // One byte is held back so the zero-filled buffer always ends in a terminator before it is
    // parsed.
    char text[4096] = {};
    if (::recv(fd_, text, sizeof(text) - 1, 0) <= 0) {
      return std::nullopt;
    }
    HelperReport report;
    std::istringstream in(text);
    in >> report.argc >> report.parent >> report.session >> report.openFiles;
    // Skips the single space before the folder, which getline then reads whole so that a path with
    // spaces survives.
    in.get();
    std::getline(in, report.folder);
    return report;
  }

  test::TempDir dir_;
  std::string socketPath_;
  int fd_ = -1;
};

void ExpectDetached(const HelperReport& report) {
  EXPECT_EQ(report.argc, 1);  // no arguments
  EXPECT_NE(report.parent, ::getpid());
  EXPECT_NE(report.session, ::getsid(0));
  EXPECT_EQ(report.openFiles, 0);  // none of our files, such as the report socket
  // Nothing is left for us to reap.
  errno = 0;
  // When waitpid with -1 and WNOHANG fails with ECHILD, this process has no children at all,
  // running or unreaped.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProgramStarterTest, StartsTheProgramBesideUsInItsFolder) {
  ASSERT_TRUE(StartSiblingProgram(kHelper));
  const auto report = WaitForReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->folder, ModuleDirectory());
  ExpectDetached(*report);
}

TEST_F(ProgramStarterTest, StartsInTheGivenFolder) {
  ASSERT_TRUE(StartDetachedProgram(InModuleDirectory(kHelper), dir_.path()));
  const auto report = WaitForReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->folder, std::filesystem::canonical(dir_.path()).string());
  ExpectDetached(*report);
}

TEST_F(ProgramStarterTest, NothingToStartIsAQuietFalse) {
  test::WriteFile(dir_.File("not-a-program"), "#!/bin/sh\nexit 0\n");  // not executable
  EXPECT_FALSE(StartSiblingProgram("NoSuchProgram"));
  EXPECT_FALSE(StartDetachedProgram(dir_.File("not-a-program"), dir_.path()));
  EXPECT_FALSE(StartDetachedProgram(dir_.path(), dir_.path()));  // a folder
  EXPECT_FALSE(StartDetachedProgram(InModuleDirectory(kHelper), dir_.File("no-such-folder")));
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace brisk
