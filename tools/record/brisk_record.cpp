// The headless recorder: records from the capture device with a record
// format for a given time, the way the main program records, and prints the
// file it wrote.
//
//   brisk-record FORMAT SECONDS [FILE]
//
// The settings, record formats and the virtual box's configuration come from
// the program directory ($BRISK_HOME or the folder of this program). Exit
// codes: 0 recorded, 1 bad arguments, 2 no device, 3 no such format,
// 4 the recording could not start.

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
  if (end == argv[2] || *end != '\0' || !(seconds > 0) || seconds > 24 * 3600) {
    std::fprintf(stderr, "brisk-record: '%s' is not a recording time in seconds\n", argv[2]);
    return Usage();
  }

  const std::string dir = ProgramDirectory();
  ProgramSettings settings(dir);
  LoadSettings(settings, dir);
  RecordFormatList formats;
  LoadRecordFormats(formats, dir);
  const RecordFormat* format = formats.FindRecordFormat(formatName);
  if (format == nullptr) {
    std::fprintf(stderr, "brisk-record: no record format named \"%s\"; there are:",
                 formatName.c_str());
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
  if (!controller.StartMode(*format)) {
    std::fprintf(stderr, "brisk-record: the recording with \"%s\" could not start\n",
                 formatName.c_str());
    controller.Shutdown();
    return 4;
  }
  std::fprintf(stderr, "brisk-record: recording \"%s\" for %g s ...\n", formatName.c_str(),
               seconds);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const std::string file = controller.recordFileName();
  controller.StopMode();
  controller.Shutdown();
  std::printf("%s\n", file.c_str());
  return 0;
}
