#pragma once

#include <cstdint>
#include <string>

#include "record/RecordFormat.h"

namespace brisk {

// Why a recording ended on its own.
struct RecordFault {
  enum class Kind {
    kWriteError,   // the file could not be written (removed, access denied, ...)
    kDiskFull,     // no room left for the file
    kDeviceLost,   // the capture device went away
    kStreamEnded,  // the capture stream ended
    kStalled,      // no data reached the file for a while
  };
  Kind kind = Kind::kWriteError;
  std::string text;  // what happened, for the log
};

// The outcome of starting a capture into a file.
struct CaptureStart {
  bool ok = false;
  std::string fileName;  // the file being written (the automatic name when none was given)
  std::string problem;   // why the start failed, for the log
};

// What the recording session needs of the capture layer.
class RecordingDevice {
 public:
  virtual ~RecordingDevice() = default;

  // A capture device is open.
  virtual bool IsReady() const = 0;
  // The folder automatic file names go into.
  virtual void SetRecordDirectory(const std::string& folder) = 0;
  // Stops what runs and records with format into fileName; an empty name
  // makes the device name the file (folder, format name, start time) without
  // ever reusing an existing file.
  virtual CaptureStart StartCapture(const RecordFormat& format, const std::string& fileName) = 0;
  // Stops the capture; the file ends at a complete picture and is closed.
  virtual void StopCapture() = 0;
  // Shows the live picture again.
  virtual bool StartPreview() = 0;
  // A fault that ended the capture since the last call, without waiting.
  virtual bool TakeFault(RecordFault* fault) = 0;
  // The size of the file being written; -1 when it cannot be told.
  virtual int64_t FileBytes() = 0;
};

}  // namespace brisk
