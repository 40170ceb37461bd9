#pragma once

#include "device/CaptureController.h"
#include "platform/Clock.h"
#include "record/RecordingDevice.h"

namespace brisk {

// The recording session's view of the capture controller: record modes,
// the live preview, the graph's faults and the size of the file written.
// Automatic names take their time stamp from clock's wall time.
class CaptureRecordingDevice final : public RecordingDevice {
 public:
  CaptureRecordingDevice(CaptureController& controller, Clock& clock);

  bool IsReady() const override;
  void SetRecordDirectory(const std::string& folder) override;
  CaptureStart StartCapture(const RecordFormat& format, const std::string& fileName) override;
  void StopCapture() override;
  bool StartPreview() override;
  bool TakeFault(RecordFault* fault) override;
  int64_t FileBytes() override;

 private:
  CaptureController& controller_;
};

// The session's kind of a graph fault.
RecordFault::Kind FaultKind(const CaptureFault& fault);

}  // namespace brisk
