#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/NamedLock.h"

namespace brisk {

// The part of the box that every program on the machine sees alike: the
// remote-control receiver's pending keys and whether the box is plugged in.
// It lives in a small file in the runtime folder, and every access holds
// the named lock of the same name (a file lock, so a holder that crashes
// releases it). Capture streaming is claimed by one process at a time, as
// real hardware allows; registers, keys and the plug state stay shared.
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

  // Claims the box's capture streaming for this process (counted, so
  // several graphs of one process may share it); false when another
  // process streams from it.
  bool ClaimCapture();
  void ReleaseCapture();

  const std::string& path() const { return path_; }
  // Removes the state file and its lock file (tests clean up with it).
  static void Remove(const std::string& name);

  // The bytes of the state file.
  struct Block {
    static constexpr uint32_t kMagic = 0x4B524256;  // "VBRK"
    static constexpr uint32_t kVersion = 1;
    uint32_t magic;
    uint32_t version;
    int32_t plugOverride;  // -1 none, 0 unplugged, 1 plugged
    uint32_t keyCount;
    uint8_t keys[kKeyCapacity];
  };

 private:
  SharedBoxState(std::string name, std::string path, int fd);
  // With the lock held.
  bool Read(Block& block);
  bool Write(const Block& block);

  NamedLock lock_;
  std::string path_;
  int fd_;
  std::mutex claimLock_;
  int claims_ = 0;
  int claimFd_ = -1;
};

}  // namespace brisk
