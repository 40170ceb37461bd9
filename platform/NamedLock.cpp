#include "platform/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace brisk {

// All NamedLock objects of one name in this process share one of these:
// threads queue on the condition, and the thread that owns it holds the file
// lock on behalf of the process.
struct NamedLock::Shared {
  std::string path;
  std::mutex mutex;
  std::condition_variable released;
  std::thread::id owner;
  int depth = 0;
  int fd = -1;
};

namespace {

std::mutex registryMutex;
std::map<std::string, std::weak_ptr<NamedLock::Shared>>& Registry() {
  static std::map<std::string, std::weak_ptr<NamedLock::Shared>> registry;
  return registry;
}

// True when dir is (now) a folder of ours that no one else can enter.
bool IsPrivateFolder(const std::string& dir) {
  ::mkdir(dir.c_str(), 0700);
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return false;
  }
  return (info.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0;
}

}  // namespace

std::string RuntimeDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
    const std::string dir = std::string(runtime) + "/brisk";
    IsPrivateFolder(dir);
    return dir;
  }
  // In the shared /tmp another user may have taken the name first: then the
  // next of a few fixed names is used, the same for every process of the user.
  const std::string base = "/tmp/brisk-" + std::to_string(::getuid());
  for (int i = 0; i < 10; ++i) {
    const std::string dir = i == 0 ? base : base + "." + std::to_string(i);
    if (IsPrivateFolder(dir)) {
      return dir;
    }
  }
  return base;
}

std::string NamedLock::PathFor(const std::string& name) {
  std::string safe;
  for (char c : name) {
    safe += (c == '/' || c == '\0') ? '_' : c;
  }
  return RuntimeDirectory() + "/" + safe + ".lock";
}

NamedLock::NamedLock(const std::string& name) {
  std::lock_guard lock(registryMutex);
  auto& weak = Registry()[name];
  shared_ = weak.lock();
  if (!shared_) {
    shared_ = std::make_shared<Shared>();
    shared_->path = PathFor(name);
    weak = shared_;
  }
}

NamedLock::~NamedLock() = default;

bool NamedLock::Wait(uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  const auto self = std::this_thread::get_id();
  if (s.depth > 0 && s.owner == self) {
    ++s.depth;
    return true;
  }
  if (!s.released.wait_until(lock, deadline, [&] { return s.depth == 0; })) {
    return false;
  }
  if (s.fd < 0) {
    s.fd = ::open(s.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (s.fd < 0) {
      return false;
    }
  }
  // Other processes hold the file lock: poll it until the deadline. The file
  // lock is only tried under the mutex while no thread of ours owns it, since
  // the descriptor is shared and a second lock on it would simply succeed.
  for (;;) {
    if (::flock(s.fd, LOCK_EX | LOCK_NB) == 0) {
      s.owner = self;
      s.depth = 1;
      return true;
    }
    if (Clock::now() >= deadline) {
      return false;
    }
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
    if (s.depth > 0) {  // another thread of ours got it meanwhile
      if (!s.released.wait_until(lock, deadline, [&] { return s.depth == 0; })) {
        return false;
      }
    }
  }
}

void NamedLock::Release() {
  Shared& s = *shared_;
  std::lock_guard lock(s.mutex);
  if (s.depth == 0 || s.owner != std::this_thread::get_id()) {
    return;
  }
  if (--s.depth == 0) {
    ::flock(s.fd, LOCK_UN);
    s.owner = {};
    s.released.notify_one();
  }
}

}  // namespace brisk
