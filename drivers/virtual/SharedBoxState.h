#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/NamedLock.h"

namespace brisk {

// The part of the box that every program on the machine sees alike: the
// remote-control receiver's pending keys and whether the box is plugged in.
// It lives in a small file in the runtime folder, mapped into each process,
// and every access holds the named lock of the same name (a file lock, so a
// holder that crashes releases it).
class SharedBoxState {
 public:
  static constexpr const char* kDefaultName = "VirtualBrisk";
  static constexpr int kKeyCapacity = 32;
  static constexpr uint32_t kLockTimeoutMs = 1000;

  // Opens (creating when needed) the state called name. Null when the file
  // cannot be made or mapped.
  static std::unique_ptr<SharedBoxState> Open(const std::string& name = kDefaultName);
  ~SharedBoxState();
  SharedBoxState(const SharedBoxState&) = delete;
  SharedBoxState& operator=(const SharedBoxState&) = delete;

  // The plug state set from outside (the control tool), or none when the
  // box follows its config file.
  std::optional<bool> PlugOverride();
  bool SetPlugOverride(std::optional<bool> plugged);

  // Queues a key as the receiver does when a button is pressed; false when
  // the queue is full or the lock could not be had.
  bool InjectKey(uint8_t code);
  bool KeyWaiting();
  // Takes the oldest key, as reading the key register does.
  std::optional<uint8_t> TakeKey();
  int PendingKeys();

  const std::string& path() const { return path_; }
  // Removes the state file and its lock file (tests clean up with it).
  static void Remove(const std::string& name);

 private:
  struct Block;
  SharedBoxState(std::string name, std::string path, int fd, Block* block);

  NamedLock lock_;
  std::string path_;
  int fd_;
  Block* block_;
};

}  // namespace brisk
