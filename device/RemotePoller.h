#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "device/CaptureDeviceFilter.h"
#include "platform/EventLoop.h"
#include "platform/ManualResetEvent.h"
#include "platform/NamedLock.h"

namespace brisk {

// The remote-control key message: wparam the key code, lparam 0.
inline constexpr uint32_t kRemoteKeyMessage = 0x3981;

// Reads a capture device's remote-control receiver every poll period and
// posts each key to the notify target. Each read holds the system-wide
// "Mutex_Remote_Control" (waited for 1000 ms at most; a pass without it is
// skipped), since other programs use the same bus.
class RemotePoller {
 public:
  RemotePoller(CaptureDeviceFilter* device, EventLoop* loop, TargetId target);
  ~RemotePoller();
  RemotePoller(const RemotePoller&) = delete;
  RemotePoller& operator=(const RemotePoller&) = delete;

  // Starts the thread; a second call does nothing.
  void Start();
  // Ends the thread and waits for it.
  void Stop();
  bool IsActive() const;

 private:
  void Loop();

  CaptureDeviceFilter* device_;
  EventLoop* loop_;
  TargetId target_;
  uint32_t periodMs_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  ManualResetEvent stopEvent_;
  NamedLock mutex_{"Mutex_Remote_Control"};
  bool started_ = false;
};

}  // namespace brisk
