#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brisk {

// A system-wide named lock, standing in for a named mutex shared between
// programs ("Mutex_Remote_Control", "GPIO_LOCK", ...). It is a file lock in
// the user's runtime folder, so the system releases it when a holder dies.
// Like a named mutex it is recursive for the thread that holds it.
class NamedLock {
 public:
  explicit NamedLock(const std::string& name);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // Waits at most timeoutMs; true when the lock is now held by this thread.
  bool Wait(uint32_t timeoutMs);
  void Release();

  // The file that carries the lock for name.
  static std::string PathFor(const std::string& name);

  struct Shared;  // per-name state of this process

 private:
  std::shared_ptr<Shared> shared_;
};

// Holds a NamedLock for a scope when the wait succeeded.
class NamedLockGuard {
 public:
  NamedLockGuard(NamedLock& lock, uint32_t timeoutMs) : lock_(lock), held_(lock.Wait(timeoutMs)) {}
  ~NamedLockGuard() {
    if (held_) {
      lock_.Release();
    }
  }
  NamedLockGuard(const NamedLockGuard&) = delete;
  NamedLockGuard& operator=(const NamedLockGuard&) = delete;
  bool held() const { return held_; }

 private:
  NamedLock& lock_;
  bool held_;
};

// The per-user folder for locks, sockets and shared memory files:
// $XDG_RUNTIME_DIR/brisk, else /tmp/brisk-<uid>. Created on first use.
std::string RuntimeDirectory();

}  // namespace brisk
