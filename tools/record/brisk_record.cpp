// The headless recorder: records from the capture device with a record
// format for a given time, the way the main program records, and prints the
// file it wrote.
//
//   brisk-record FORMAT SECONDS [FILE]
//
// The settings, record formats and the virtual box's configuration come from
// the program directory ($BRISK_HOME or the folder of this program). Exit
// codes: 0 recorded, 1 bad arguments, 2 no device (or the device is busy),
// 3 no such format, 4 the recording could not start, 5 the recording stopped
// early (disk full, write error, device removed); what was written stays.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/ProgramSettings.h"
#include "components/Components.h"
#include "device/CaptureController.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/ProgramDirectory.h"
#include "record/RecordFormatFile.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: brisk-record FORMAT SECONDS [FILE]\n"
               "  FORMAT   a record format name (\"DVD\", \"VCD\", ... or your own)\n"
               "  SECONDS  how long to record\n"
               "  FILE     the file to write (default: record folder, format name and time)\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brisk;
  if (argc < 3 || argc > 4) {
    return Usage();
  }
  const std::string formatName = argv[1];
  char* end = nullptr;
  const double seconds = std::strtod(argv[2], &end);
  if (end == argv[2] || *end != '\0' || !(seconds >= 1) || seconds > 24 * 3600) {
    std::fprintf(stderr, "brisk-record: '%s' is not a recording time in seconds (1 to 86400)\n",
                 argv[2]);
    return Usage();
  }

  const std::string dir = ProgramDirectory();
  // A damaged settings file is told once; the recording goes on with the
  // defaults for what could not be read.
  std::string problem;
  ProgramSettings settings(dir);
  LoadSettings(settings, dir, &problem);
  if (!problem.empty()) {
    std::fprintf(stderr, "brisk-record: %s; using the default settings\n", problem.c_str());
  }
  RecordFormatList formats;
  LoadRecordFormats(formats, dir, &problem);
  if (!problem.empty()) {
    std::fprintf(stderr, "brisk-record: %s; using the built-in formats\n", problem.c_str());
  }
  const RecordFormat* format = formats.FindRecordFormat(formatName);
  if (format == nullptr) {
    std::fprintf(stderr,
                 "brisk-record: no record format named \"%s\"; there are:", formatName.c_str());
    for (const RecordFormat& f : formats.formats()) {
      std::fprintf(stderr, " \"%s\"", f.FormatName.c_str());
    }
    std::fprintf(stderr, "\n");
    return 3;
  }

  if (format->FormatKind == 1) {
    std::fprintf(stderr, "brisk-record: \"%s\" is the live preview, not a record format\n",
                 formatName.c_str());
    return 3;
  }

  auto box = StartVirtualBrisk();
  RegisterComponents(ClassRegistry::Instance());
  RegisterCompressorDevices(DeviceEnumerator::Instance());
  CaptureController controller(formats);
  if (!controller.Init()) {
    std::fprintf(stderr, "brisk-record: no capture device (is the box plugged in?)\n");
    return 2;
  }
  controller.SetRecordFolder(settings.recordPath);
  if (argc == 4) {
    controller.SetRecordFileName(argv[3]);
  }
  controller.SetTvEncodeFormat(settings.tvEncodeFormat);
  errno = 0;
  if (!controller.StartMode(*format)) {
    const int error = errno;
    if (controller.lastStartResult() == E_DEVICE_BUSY) {
      std::fprintf(stderr, "brisk-record: %s\n", DescribeCaptureFault(0, E_DEVICE_BUSY).c_str());
      controller.Shutdown();
      return 2;
    }
    CaptureFault fault;
    std::string where = argc == 4 ? argv[3] : settings.recordPath;
    std::string why;
    if (argc == 4 || !controller.recordFileName().empty()) {
      where = controller.recordFileName();
      why = controller.WaitFault(0, &fault) ? fault.text : "the capture graph could not run";
    } else {
      why = std::string("no file can be made there: ") +
            (error != 0 ? std::strerror(error) : "unknown error");
    }
    std::fprintf(stderr, "brisk-record: the recording with \"%s\" into %s could not start: %s\n",
                 formatName.c_str(), where.c_str(), why.c_str());
    controller.Shutdown();
    return 4;
  }
  std::fprintf(stderr, "brisk-record: recording \"%s\" for %g s ...\n", formatName.c_str(),
               seconds);
  // Watch the graph while recording: a write error, the device going away or
  // the stream ending stop the recording at once and are reported.
  const std::string file = controller.recordFileName();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  CaptureFault fault;
  bool failed = false;
  while (!failed) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    failed =
        controller.WaitFault(static_cast<uint32_t>(std::min<int64_t>(left.count(), 200)), &fault);
  }
  controller.StopMode();
  controller.Shutdown();
  if (failed) {
    std::fprintf(stderr, "brisk-record: the recording into %s stopped: %s\n", file.c_str(),
                 fault.text.c_str());
    return 5;
  }
  std::printf("%s\n", file.c_str());
  return 0;
}
