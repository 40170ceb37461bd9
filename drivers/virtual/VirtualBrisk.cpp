/*
 * Brings up the simulated box. Start loads the config, opens the shared state and builds the
 * device. Poll then compares the wanted plug state with what is registered, and adds or removes
 * the two enumerator entries to match. Poll runs under pollLock_, called either by the owner or by
 * a watcher thread. The destructor stops and joins that thread before the final unregister.
 */
#include "drivers/virtual/VirtualBrisk.h"

#include <cstdio>

#include "drivers/virtual/VirtualCaptureFilter.h"
#include "drivers/virtual/VirtualCrossbarFilter.h"
#include "graph/MediaGuids.h"
#include "platform/ProgramDirectory.h"

namespace brisk {

std::unique_ptr<VirtualBrisk> VirtualBrisk::Start(const VirtualBriskOptions& options) {
  const std::string dir =
      options.programDirectory.empty() ? ProgramDirectory() : options.programDirectory;
  std::vector<std::string> warnings;
  // Config problems come back as warnings, which are printed here and kept for configWarnings().
  BoxConfig config = BoxConfig::Load(dir + "/" + BoxConfig::kFileName, &warnings);
  for (const std::string& w : warnings) {
    std::fprintf(stderr, "Halvard Brisk: %s\n", w.c_str());
  }
  std::shared_ptr<SharedBoxState> shared = SharedBoxState::Open(options.stateName);
  if (!shared) {
    // The box still works; only other programs cannot reach its keys.
    std::fprintf(stderr, "Halvard Brisk: cannot open the shared state \"%s\"\n",
                 options.stateName.c_str());
  }
  std::unique_ptr<VirtualBrisk> box(
      new VirtualBrisk(options, std::move(config), std::move(warnings), std::move(shared)));
  // This first Poll runs before the watcher exists, so a box that is wanted plugged is already
  // registered when Start returns.
  box->Poll();
  if (options.watchIntervalMs > 0) {
    box->watcher_ = std::thread([b = box.get(), ms = options.watchIntervalMs] { b->Watch(ms); });
  }
  return box;
}

std::unique_ptr<VirtualBrisk> StartVirtualBrisk() {
  VirtualBriskOptions options;
  options.watchIntervalMs = 500;
  return VirtualBrisk::Start(options);
}

VirtualBrisk::VirtualBrisk(const VirtualBriskOptions& options, BoxConfig config,
                           std::vector<std::string> warnings,
                           std::shared_ptr<SharedBoxState> shared)
    : enumerator_(options.enumerator != nullptr ? *options.enumerator
                                                : DeviceEnumerator::Instance()),
      warnings_(std::move(warnings)),
      shared_(std::move(shared)),
      device_(std::make_shared<BriskDevice>(std::move(config), shared_)) {
  // The device starts unplugged; only Register marks it plugged.
  device_->SetPaced(options.paced);
  device_->SetPlugged(false);
}

// The watcher is stopped and joined first, so no Poll can run during or after the final
// Unregister.
VirtualBrisk::~VirtualBrisk() {
  {
    std::lock_guard lock(watchLock_);
    stopWatching_ = true;
  }
  watchWake_.notify_all();
  if (watcher_.joinable()) {
    watcher_.join();
  }
  std::lock_guard lock(pollLock_);
  Unregister();
}

bool VirtualBrisk::WantPlugged() {
  if (shared_) {
    // An override in the shared state takes precedence over the config's plugged-in value.
    if (std::optional<bool> forced = shared_->PlugOverride()) {
      return *forced;
    }
  }
  return device_->config().pluggedIn;
}

bool VirtualBrisk::Poll() {
  std::lock_guard lock(pollLock_);
  const bool want = WantPlugged();
  if (want == registered_) {
    return false;
  }
  if (want) {
    Register();
  } else {
    Unregister();
  }
  return true;
}

void VirtualBrisk::Register() {
  device_->SetPlugged(true);
  // The factories hold only a weak pointer and return null once the device is gone or unplugged. A
  // filter therefore cannot be made from an entry after its removal has begun.
  std::weak_ptr<BriskDevice> weak = device_;
  captureId_ =
      enumerator_.Add(CLSID_VideoInputDeviceCategory, kCaptureName,
                      [weak]() -> std::shared_ptr<BaseFilter> {
                        auto device = weak.lock();
                        if (!device || !device->plugged()) {
                          return nullptr;
                        }
                        return std::make_shared<VirtualCaptureFilter>(device);
                      },
                      {{kOldBitrateKey, device_->config().oldBitrateInterface ? "1" : "0"}});
  crossbarId_ = enumerator_.Add(AM_KSCATEGORY_CROSSBAR, kCrossbarName,
                                [weak]() -> std::shared_ptr<BaseFilter> {
                                  auto device = weak.lock();
                                  if (!device || !device->plugged()) {
                                    return nullptr;
                                  }
                                  return std::make_shared<VirtualCrossbarFilter>(device);
                                });
  registered_ = true;
}

void VirtualBrisk::Unregister() {
  if (!registered_) {
    return;
  }
  // Marks the device unplugged before removing the entries, so factory calls made during removal
  // already return null. The entries are removed in the reverse order of adding.
  device_->SetPlugged(false);
  enumerator_.Remove(crossbarId_);
  enumerator_.Remove(captureId_);
  registered_ = false;
}

bool VirtualBrisk::SetPlugged(bool plugged) {
  // Returns false when the shared state could not be opened.
  return shared_ && shared_->SetPlugOverride(plugged);
}

bool VirtualBrisk::InjectKey(uint8_t code) {
  return shared_ && shared_->InjectKey(code);
}

void VirtualBrisk::Watch(uint32_t intervalMs) {
  std::unique_lock lock(watchLock_);
  // wait_for returns true only once stopWatching_ is set, which ends the loop. Otherwise, after
  // each interval, Poll runs with watchLock_ released, so the destructor can set the flag without
  // waiting for a Poll to finish.
  while (!watchWake_.wait_for(lock, std::chrono::milliseconds(intervalMs),
                              [this] { return stopWatching_; })) {
    lock.unlock();
    Poll();
    lock.lock();
  }
}

}  // namespace brisk
