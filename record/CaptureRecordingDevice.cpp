/*
 * Adapts CaptureController to the recording session's RecordingDevice interface. StartCapture
 * stops the current mode and drains stale graph faults before it names the file and starts the
 * mode; on failure it picks a single reason. TakeFault polls the same fault queue without waiting
 * and maps each fault to a session kind.
 */
#include "record/CaptureRecordingDevice.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace brisk {

// Device loss and the two stream-end codes have their own kinds. Any other code is kDiskFull only
// when its result is exactly 0x80070070, and kWriteError otherwise.
RecordFault::Kind FaultKind(const CaptureFault& fault) {
  switch (fault.code) {
    case EC_DEVICE_LOST:
      return RecordFault::Kind::kDeviceLost;
    case EC_COMPLETE:
    case EC_USERABORT:
      return RecordFault::Kind::kStreamEnded;
    default:
      return static_cast<uint32_t>(fault.result) == 0x80070070u ? RecordFault::Kind::kDiskFull
                                                                : RecordFault::Kind::kWriteError;
  }
}

CaptureRecordingDevice::CaptureRecordingDevice(CaptureController& controller, Clock& clock)
    : controller_(controller) {
  // clock is captured by reference, so it must outlive the controller's use of this time source.
  controller_.SetTimeSource([&clock] { return static_cast<std::time_t>(clock.WallSeconds()); });
}

bool CaptureRecordingDevice::IsReady() const {
  return controller_.capture() != nullptr;
}

void CaptureRecordingDevice::SetRecordDirectory(const std::string& folder) {
  controller_.SetRecordFolder(folder);
}

CaptureStart CaptureRecordingDevice::StartCapture(const RecordFormat& format,
                                                  const std::string& fileName) {
  // The graph keeps its events across runs: what the last run left (the end
  // of its stream when it stopped) must not read as a fault of this one.
  controller_.StopMode();
  // A wait time of 0 makes this loop discard every queued fault without blocking.
  for (CaptureFault stale; controller_.WaitFault(0, &stale);) {
  }
  controller_.SetRecordFileName(fileName);
  // errno is cleared first and read straight after StartMode, so only an error from this start is
  // reported.
  errno = 0;
  CaptureStart start;
  start.ok = controller_.StartMode(format);
  const int error = errno;
  start.fileName = controller_.recordFileName();
  if (start.ok) {
    return start;
  }
  CaptureFault fault;
  // Reasons are checked in order: a busy device, then no file could be made (no name was given or
  // produced), then the graph's queued fault, then a generic text.
  if (controller_.lastStartResult() == E_DEVICE_BUSY) {
    start.problem = DescribeCaptureFault(0, E_DEVICE_BUSY);
  } else if (fileName.empty() && start.fileName.empty()) {
    start.problem = std::string("no file can be made in ") + controller_.recordFolder() + ": " +
                    (error != 0 ? std::strerror(error) : "unknown error");
  } else if (controller_.WaitFault(0, &fault)) {
    start.problem = fault.text;
  } else {
    start.problem = "the capture graph could not run";
  }
  return start;
}

void CaptureRecordingDevice::StopCapture() {
  controller_.StopMode();
}

bool CaptureRecordingDevice::StartPreview() {
  return controller_.StartModeById(kKindPreview);
}

bool CaptureRecordingDevice::TakeFault(RecordFault* fault) {
  CaptureFault graphFault;
  if (!controller_.WaitFault(0, &graphFault)) {
    return false;
  }
  fault->kind = FaultKind(graphFault);
  fault->text = graphFault.text;
  return true;
}

int64_t CaptureRecordingDevice::FileBytes() {
  std::error_code error;
  const auto size = std::filesystem::file_size(controller_.recordFileName(), error);
  // -1 when the file cannot be stat'ed, for example before any file has been written.
  return error ? -1 : static_cast<int64_t>(size);
}

}  // namespace brisk
