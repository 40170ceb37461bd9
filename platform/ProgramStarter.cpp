#include "platform/ProgramStarter.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ProgramDirectory.h"

extern char** environ;

namespace brisk {
namespace {

// In the grandchild, between fork and exec: system calls only.
[[noreturn]] void ExecDetached(const char* path, const char* folder, int reportFd) {
  sigset_t all;
  ::sigemptyset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
  // Everything but the standard streams closes at exec, the report pipe too.
  ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    if (devNull != STDIN_FILENO) {
      ::close(devNull);
    }
  }
  int error = 0;
  if (::chdir(folder) != 0) {
    error = errno;
  } else {
    char* const argv[] = {const_cast<char*>(path), nullptr};
    ::execve(path, argv, environ);
    error = errno;
  }
  (void)!::write(reportFd, &error, sizeof(error));
  ::_exit(127);
}

}  // namespace

bool StartDetachedProgram(const std::string& path, const std::string& workingDirectory) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      ::access(path.c_str(), X_OK) != 0) {
    return false;
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // The middle process makes the new session and ends at once, so the
    // program is adopted by the system and never becomes our zombie.
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ExecDetached(path.c_str(), workingDirectory.c_str(), report[1]);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  bool started = false;
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
      got = ::read(report[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    // Nothing to read: the pipe closed at exec.
    started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
  }
  ::close(report[0]);
  return started;
}

bool StartSiblingProgram(const std::string& fileName) {
  return StartDetachedProgram(InModuleDirectory(fileName), ModuleDirectory());
}

}  // namespace brisk
