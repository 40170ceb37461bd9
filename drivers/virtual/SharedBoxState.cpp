#include "drivers/virtual/SharedBoxState.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brisk {

struct SharedBoxState::Block {
  static constexpr uint32_t kMagic = 0x4B524256;  // "VBRK"
  static constexpr uint32_t kVersion = 1;
  uint32_t magic;
  uint32_t version;
  int32_t plugOverride;  // -1 none, 0 unplugged, 1 plugged
  uint32_t keyCount;
  uint8_t keys[kKeyCapacity];
};

namespace {

std::string StatePath(const std::string& name) {
  std::string safe;
  for (char c : name) {
    safe += (c == '/' || c == '\0') ? '_' : c;
  }
  return RuntimeDirectory() + "/" + safe + ".state";
}

}  // namespace

std::unique_ptr<SharedBoxState> SharedBoxState::Open(const std::string& name) {
  const std::string path = StatePath(name);
  NamedLock lock(name);
  NamedLockGuard guard(lock, kLockTimeoutMs);
  if (!guard.held()) {
    return nullptr;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 ||
      (st.st_size < static_cast<off_t>(sizeof(Block)) && ::ftruncate(fd, sizeof(Block)) != 0)) {
    ::close(fd);
    return nullptr;
  }
  void* mapped = ::mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  auto* block = static_cast<Block*>(mapped);
  if (block->magic != Block::kMagic || block->version != Block::kVersion ||
      block->keyCount > kKeyCapacity) {
    std::memset(block, 0, sizeof(Block));
    block->magic = Block::kMagic;
    block->version = Block::kVersion;
    block->plugOverride = -1;
  }
  return std::unique_ptr<SharedBoxState>(new SharedBoxState(name, path, fd, block));
}

SharedBoxState::SharedBoxState(std::string name, std::string path, int fd, Block* block)
    : lock_(name), path_(std::move(path)), fd_(fd), block_(block) {}

SharedBoxState::~SharedBoxState() {
  ::munmap(block_, sizeof(Block));
  ::close(fd_);
}

void SharedBoxState::Remove(const std::string& name) {
  ::unlink(StatePath(name).c_str());
  ::unlink(NamedLock::PathFor(name).c_str());
}

std::optional<bool> SharedBoxState::PlugOverride() {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  if (!guard.held() || block_->plugOverride < 0) {
    return std::nullopt;
  }
  return block_->plugOverride != 0;
}

bool SharedBoxState::SetPlugOverride(std::optional<bool> plugged) {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  if (!guard.held()) {
    return false;
  }
  block_->plugOverride = plugged ? (*plugged ? 1 : 0) : -1;
  return true;
}

bool SharedBoxState::InjectKey(uint8_t code) {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  if (!guard.held() || block_->keyCount >= kKeyCapacity) {
    return false;
  }
  block_->keys[block_->keyCount++] = code;
  return true;
}

bool SharedBoxState::KeyWaiting() {
  return PendingKeys() > 0;
}

int SharedBoxState::PendingKeys() {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  return guard.held() ? static_cast<int>(std::min<uint32_t>(block_->keyCount, kKeyCapacity)) : 0;
}

std::optional<uint8_t> SharedBoxState::TakeKey() {
  NamedLockGuard guard(lock_, kLockTimeoutMs);
  if (!guard.held() || block_->keyCount == 0) {
    return std::nullopt;
  }
  // Another program shares this memory: never trust its count blindly.
  if (block_->keyCount > kKeyCapacity) {
    block_->keyCount = 0;
    return std::nullopt;
  }
  uint8_t code = block_->keys[0];
  std::memmove(block_->keys, block_->keys + 1, --block_->keyCount);
  return code;
}

}  // namespace brisk
