#pragma once

namespace brisk {

// Told when a channel scan starts and ends (the "TV" page, while open).
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  virtual void OnScanStarted() = 0;
  virtual void OnScanEnded() = 0;
};

}  // namespace brisk
