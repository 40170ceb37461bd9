/*
 * Keeps one small fixed-layout block, the plug override and a key queue, in a file under the
 * runtime directory, shared by every process that opens the same name. Each accessor takes the
 * named lock with a timeout, reads the block, changes it and writes it back, so read-modify-write
 * steps from different processes don't interleave. A block that is short, foreign or holds a bad
 * key count is reset when read. Capture streaming is claimed separately, with a non-blocking flock
 * on a sibling ".capture" file, counted within the process.
 */
#include "drivers/virtual/SharedBoxState.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brisk {

namespace {

// Slashes and NULs become underscores, so the name stays one file name inside the runtime
// directory.
std::string StatePath(const std::string& name) {
  std::string safe;
  for (char c : name) {
    safe += (c == '/' || c == '\0') ? '_' : c;
  }
  return RuntimeDirectory() + "/" + safe + ".state";
}

}  // namespace

namespace {

void ResetBlock(SharedBoxState::Block& block) {
  std::memset(&block, 0, sizeof block);
  block.magic = SharedBoxState::Block::kMagic;
  block.version = SharedBoxState::Block::kVersion;
  // -1 means no override.
  block.plugOverride = -1;
}

}  // namespace

std::unique_ptr<SharedBoxState> SharedBoxState::Open(const std::string& name) {
  const std::string path = StatePath(name);
  NamedLock lock(name);
  // Opening and the first read run under the lock, so two processes creating the file at once
  // don't reset each other's block. Open returns null when the lock isn't had within
  // kLockTimeoutMs.
  NamedLockGuard guard(lock, kLockTimeoutMs);
  if (!guard.held()) {
    return nullptr;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  std::unique_ptr<SharedBoxState> state(new SharedBoxState(name, path, fd));
  Block block{};
  // Validates the file now, resetting and writing it when it is short or foreign; a failed write
  // gives null.
  if (!state->Read(block)) {
    return nullptr;
  }
  return state;
}

SharedBoxState::SharedBoxState(std::string name, std::string path, int fd)
    : lock_(name), path_(std::move(path)), fd_(fd) {}

SharedBoxState::~SharedBoxState() {
  if (claimFd_ >= 0) {
    ::close(claimFd_);
  }
  ::close(fd_);
}

// The file is read and written with plain reads and writes, never mapped:
// another program may cut it short at any time, and a mapping read past
// the file's end kills the process. A short or foreign file is reset.
bool SharedBoxState::Read(Block& block) {
  ssize_t n = ::pread(fd_, &block, sizeof block, 0);
  // keyCount is bounded here, so the store in InjectKey and the memmove in TakeKey stay within
  // keys.
  if (n == static_cast<ssize_t>(sizeof block) && block.magic == Block::kMagic &&
      block.version == Block::kVersion && block.keyCount <= kKeyCapacity) {
    return true;
  }
  ResetBlock(block);
  return Write(block);
}

bool SharedBoxState::Write(const Block& block) {
  return ::pwrite(fd_, &block, sizeof block, 0) == static_cast<ssize_t>(sizeof block);
}

bool SharedBoxState::ClaimCapture() {
  std::lock_guard lock(claimLock_);
  // Later claims in the same process only count; the flock is taken once.
  if (claims_ > 0) {
    ++claims_;
    return true;
  }
  if (claimFd_ < 0) {
    claimFd_ = ::open((path_ + ".capture").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (claimFd_ < 0) {
      return true;  // no claim file: nothing to guard with, stream anyway
    }
  }
  // The flock belongs to this open file, so another process holding it makes this fail at once
  // instead of waiting. The lock goes away when the holder's descriptor closes.
  if (::flock(claimFd_, LOCK_EX | LOCK_NB) != 0) {
    return false;
  }
  claims_ = 1;
  return true;
}

void SharedBoxState::ReleaseCapture() {
  std::lock_guard lock(claimLock_);
  // Unlocks only when the last claim goes, and the claim file stays open for the next claim. When
  // ClaimCapture streamed without a claim file, claims_ is 0 and nothing happens.
  if (claims_ > 0 && --claims_ == 0 && claimFd_ >= 0) {
    ::flock(claimFd_, LOCK_UN);
  }
}

// Errors from unlink are ignored, so removing a name that doesn't exist does nothing.
void SharedBoxState::Remove(const std::string& name) {
  ::unlink(StatePath(name).c_str());
  ::unlink((StatePath(name) + ".capture").c_str());
  ::unlink(NamedLock::PathFor(name).c_str());
}

std::optional<bool> SharedBoxState::PlugOverride() {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  Block block{};
  if (!guard.held() || !Read(block) || block.plugOverride < 0) {
    return std::nullopt;
  }
  return block.plugOverride != 0;
}

bool SharedBoxState::SetPlugOverride(std::optional<bool> plugged) {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  Block block{};
  if (!guard.held() || !Read(block)) {
    return false;
  }
  block.plugOverride = plugged ? (*plugged ? 1 : 0) : -1;
  return Write(block);
}

bool SharedBoxState::InjectKey(uint8_t code) {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  Block block{};
  if (!guard.held() || !Read(block) || block.keyCount >= kKeyCapacity) {
    return false;
  }
  block.keys[block.keyCount++] = code;
  return Write(block);
}

bool SharedBoxState::KeyWaiting() {
  return PendingKeys() > 0;
}

int SharedBoxState::PendingKeys() {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  Block block{};
  // A lock or read failure reads as no keys pending, so KeyWaiting is then false.
  return guard.held() && Read(block) ? static_cast<int>(block.keyCount) : 0;
}

std::optional<uint8_t> SharedBoxState::TakeKey() {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  Block block{};
  if (!guard.held() || !Read(block) || block.keyCount == 0) {
    return std::nullopt;
  }
  uint8_t code = block.keys[0];
  // keyCount is decremented first, so exactly the remaining keys move down one place.
  std::memmove(block.keys, block.keys + 1, --block.keyCount);
  if (!Write(block)) {
    return std::nullopt;
  }
  return code;
}

}  // namespace brisk
