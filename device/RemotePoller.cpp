#include "device/RemotePoller.h"

namespace brisk {
namespace {

constexpr uint32_t kMutexWaitMs = 1000;

}  // namespace

RemotePoller::RemotePoller(CaptureDeviceFilter* device, EventLoop* loop, TargetId target)
    : device_(device),
      loop_(loop),
      target_(target),
      periodMs_(device != nullptr ? device->pollPeriodMs() : 100) {}

RemotePoller::~RemotePoller() {
  Stop();
}

void RemotePoller::Start() {
  if (started_) {
    return;
  }
  started_ = true;
  stop_ = false;
  stopEvent_.Reset();
  thread_ = std::thread([this] { Loop(); });
}

void RemotePoller::Stop() {
  stop_.exchange(true);
  stopEvent_.Set();
  if (thread_.joinable()) {
    thread_.join();
  }
  started_ = false;
}

bool RemotePoller::IsActive() const {
  return device_ != nullptr && device_->bus() != nullptr && started_ && !stop_;
}

void RemotePoller::Loop() {
  if (loop_ == nullptr || target_ == 0 || device_ == nullptr) {
    return;  // nobody to tell
  }
  while (!stop_) {
    if (stopEvent_.Wait(periodMs_)) {
      break;
    }
    uint8_t key = 0;
    bool pressed = false;
    {
      NamedLockGuard hold(mutex_, kMutexWaitMs);
      if (!hold.held()) {
        continue;
      }
      pressed = device_->ReadRemoteKey(&key);
    }
    // The key goes out once the mutex is free again, so the window never
    // handles it while another program waits for the receiver.
    if (pressed) {
      loop_->Post(target_, kRemoteKeyMessage, key & 0xFF, 0);
    }
  }
}

}  // namespace brisk
