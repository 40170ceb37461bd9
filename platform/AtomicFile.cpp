#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace brisk {
namespace {

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t ModeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    return st.st_mode & 07777;
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The real file behind a symbolic link, so the link itself survives.
std::string ResolveTarget(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    return path;
  }
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// An existing target that its owner made read-only (or that we may not
// write) is left alone rather than replaced by the rename.
bool IsReadOnly(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    return false;
  }
  return (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
}

bool ProcessIsGone(pid_t pid) {
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Temporary files are named "<file>.tmp-<pid>-XXXXXX" and stay locked by
// their writer while it writes. A save removes the ones whose writer died
// (killed during an earlier save); a live writer's file is locked or names
// a running process and is left alone.
void RemoveDeadTemporaries(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) {
      continue;
    }
    char* end = nullptr;
    std::string rest(name.substr(prefix.size()));
    long pid = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || *end != '-' || pid == ::getpid() ||
        !ProcessIsGone(static_cast<pid_t>(pid))) {
      continue;
    }
    std::string path = (slash == std::string::npos ? "" : folder) + std::string(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view data) {
  const std::string target = ResolveTarget(path);
  if (IsReadOnly(target)) {
    return AtomicWriteResult::kCannotCreate;
  }
  RemoveDeadTemporaries(target);
  std::string pattern = target + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    return AtomicWriteResult::kCannotCreate;
  }
  ::flock(fd, LOCK_EX);
  // A write past a file-size limit must fail with an error, not kill us.
  std::signal(SIGXFSZ, SIG_IGN);
  bool ok = ::fchmod(fd, ModeFor(target)) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(name.data(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(name.data());
    return AtomicWriteResult::kWriteFailed;
  }
  return AtomicWriteResult::kOk;
}

}  // namespace brisk
