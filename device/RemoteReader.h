#pragma once

#include <memory>

#include "device/CaptureGraph.h"
#include "device/FilterCatalogue.h"
#include "platform/EventLoop.h"

namespace brisk {

class GraphFilter;
class RemotePoller;

// Where a program without a capture graph gets remote keys from: opened
// for a window, the keys arrive there as kRemoteKeyMessage.
class RemoteKeySource {
 public:
  virtual ~RemoteKeySource() = default;
  virtual bool Open(EventLoop& loop, TargetId target) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

// The remote-control receiver of the capture box on its own, for a program
// that records nothing (the tray program): it makes the box's capture
// device without building a graph around it and polls its receiver,
// posting each key to a window as the main program's poller does.
class RemoteReader final : public RemoteKeySource {
 public:
  explicit RemoteReader(ClassRegistry& registry = ClassRegistry::Instance(),
                        Clock& clock = SystemClock());
  ~RemoteReader() override;
  RemoteReader(const RemoteReader&) = delete;
  RemoteReader& operator=(const RemoteReader&) = delete;

  // Finds the box and starts polling for target; false (nothing runs) when
  // there is no box.
  bool Open(EventLoop& loop, TargetId target) override;
  // Stops polling and lets the device go.
  void Close() override;
  bool IsOpen() const override { return poller_ != nullptr; }

 private:
  Clock& clock_;
  CaptureGraph graph_;
  FilterCatalogue catalogue_;
  GraphFilter* capture_ = nullptr;
  std::unique_ptr<RemotePoller> poller_;
};

}  // namespace brisk
