#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivers/virtual/BriskDevice.h"
#include "drivers/virtual/SharedBoxState.h"
#include "graph/DeviceEnumerator.h"

namespace brisk {

struct VirtualBriskOptions {
  // Where "VirtualBrisk.ini" is read from; empty means ProgramDirectory().
  std::string programDirectory;
  // Name of the shared state (runtime folder file and named lock).
  std::string stateName = SharedBoxState::kDefaultName;
  // Above 0, a watcher thread follows plugging and unplugging at this
  // period; at 0 the owner calls Poll() (from its event loop timer).
  uint32_t watchIntervalMs = 0;
  // Capture filters made from now on deliver in real time (false: as fast
  // as they can).
  bool paced = true;
  DeviceEnumerator* enumerator = nullptr;  // null: DeviceEnumerator::Instance()
};

// The simulated Brisk box of this process. Start it once; while it is
// plugged in, the device enumerator holds the video input device
// "Halvard Brisk" and the crossbar "Halvard Brisk Crossbar", whose binding
// makes filters of the one box. Plugging and unplugging (the control tool,
// or the config at start) add and remove them, and the enumerator tells its
// listeners (the device arrival and removal notices). With a watcher thread
// those notices come on that thread; with Poll() on the caller's.
//
// The video input's property bag also holds "OldEncoderBitrateInterface"
// ("1" or "0"), the driver value that says which bitrate unit the encoder
// takes.
class VirtualBrisk {
 public:
  static constexpr const char* kCaptureName = "Halvard Brisk";
  static constexpr const char* kCrossbarName = "Halvard Brisk Crossbar";
  static constexpr const char* kOldBitrateKey = "OldEncoderBitrateInterface";

  static std::unique_ptr<VirtualBrisk> Start(const VirtualBriskOptions& options = {});
  ~VirtualBrisk();
  VirtualBrisk(const VirtualBrisk&) = delete;
  VirtualBrisk& operator=(const VirtualBrisk&) = delete;

  // Follows the shared plug state; true when the box came or went.
  bool Poll();
  bool plugged() const { return registered_; }

  // Plugs or unplugs the box for every program (as the control tool does);
  // takes effect at the next Poll.
  bool SetPlugged(bool plugged);
  // Injects a remote-control key, as pressing a button does.
  bool InjectKey(uint8_t code);

  const std::shared_ptr<BriskDevice>& device() const { return device_; }
  const std::vector<std::string>& configWarnings() const { return warnings_; }

 private:
  VirtualBrisk(const VirtualBriskOptions& options, BoxConfig config,
               std::vector<std::string> warnings, std::shared_ptr<SharedBoxState> shared);
  bool WantPlugged();
  void Register();
  void Unregister();
  void Watch(uint32_t intervalMs);

  DeviceEnumerator& enumerator_;
  std::vector<std::string> warnings_;
  std::shared_ptr<SharedBoxState> shared_;
  std::shared_ptr<BriskDevice> device_;
  std::mutex pollLock_;
  std::atomic<bool> registered_{false};
  uint64_t captureId_ = 0;
  uint64_t crossbarId_ = 0;
  std::mutex watchLock_;
  std::condition_variable watchWake_;
  bool stopWatching_ = false;
  std::thread watcher_;
};

// Starts the box the programs use: config from the program directory, the
// default shared state, a watcher thread at 500 ms, real-time output.
std::unique_ptr<VirtualBrisk> StartVirtualBrisk();

}  // namespace brisk
