// The capture graphs on the virtual box: every mode with a recipe starts,
// runs, stops and restarts; recordings are files of their format's
// parameters, read back with libavformat.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "components/Components.h"
#include "device/CaptureController.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/EventLoop.h"
#include "record/RecordFormatDefaults.h"
#include "tests/device/PlayCheck.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using namespace std::chrono_literals;

struct Probe {
  std::string container;
  AVCodecID video = AV_CODEC_ID_NONE;
  int width = 0;
  int height = 0;
  int audioRate = 0;
};

Probe ProbeFile(const std::string& path) {
  Probe p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
    return p;
  }
  avformat_find_stream_info(format, nullptr);
  p.container = format->iformat->name;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      p.video = par->codec_id;
      p.width = par->width;
      p.height = par->height;
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      p.audioRate = par->sample_rate;
    }
  }
  avformat_close_input(&format);
  return p;
}

// Waits (bounded) until the file has grown to bytes.
bool WaitForFile(const std::string& path, uintmax_t bytes) {
  for (int i = 0; i < 400; ++i) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) >= bytes) {
      return true;
    }
    std::this_thread::sleep_for(25ms);
  }
  return false;
}

class CaptureOnBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    av_log_set_level(AV_LOG_QUIET);
    RegisterComponents(ClassRegistry::Instance());
    compressors_ = RegisterCompressorDevices(DeviceEnumerator::Instance());
  }
  static void TearDownTestSuite() {
    for (uint64_t id : compressors_) {
      DeviceEnumerator::Instance().Remove(id);
    }
  }
  CaptureOnBoxTest() {
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = stateName();
    box_ = VirtualBrisk::Start(options);
    controller_ = std::make_unique<CaptureController>(formats_);
  }
  ~CaptureOnBoxTest() override {
    controller_.reset();
    box_.reset();
    SharedBoxState::Remove(stateName());
  }
  const RecordFormat& Format(const char* name) { return *formats_.FindRecordFormat(name); }
  static std::string stateName() { return "CaptureOnBoxTest-" + std::to_string(::getpid()); }
  std::string Record(const RecordFormat& format) {
    const std::string file = dir_.File(format.FormatName + ".mpg");
    controller_->SetRecordFileName(file);
    EXPECT_TRUE(controller_->StartMode(format)) << format.FormatName;
    EXPECT_TRUE(WaitForFile(file, 256 * 1024)) << format.FormatName;
    controller_->StopMode();
    return file;
  }

  static inline std::vector<uint64_t> compressors_;
  test::TempDir dir_;
  RecordFormatList formats_;
  std::unique_ptr<VirtualBrisk> box_;
  std::unique_ptr<CaptureController> controller_;
};

TEST_F(CaptureOnBoxTest, EveryRecordFormatWritesAFileOfItsParameters) {
  ASSERT_TRUE(controller_->Init());
  EXPECT_TRUE(controller_->hasTuner());
  struct Case {
    const char* format;
    AVCodecID video;
    int width, height, audioRate;
  } cases[] = {
      {"Mpeg1", AV_CODEC_ID_MPEG1VIDEO, 352, 288, 44100},
      {"VCD", AV_CODEC_ID_MPEG1VIDEO, 352, 288, 44100},
      {"SVCD", AV_CODEC_ID_MPEG2VIDEO, 480, 576, 44100},
      {"DVD", AV_CODEC_ID_MPEG2VIDEO, 720, 576, 48000},
      {"HIDVD", AV_CODEC_ID_MPEG2VIDEO, 720, 576, 48000},
  };
  for (const Case& c : cases) {
    const std::string file = Record(Format(c.format));
    // Stopping drains the encoder: the stream ends with its end code.
    std::string tail = test::ReadFile(file);
    ASSERT_GE(tail.size(), 4u);
    EXPECT_EQ(tail.substr(tail.size() - 4), std::string("\0\0\x01\xB9", 4)) << c.format;
    Probe p = ProbeFile(file);
    EXPECT_EQ(p.container, "mpeg") << c.format;
    EXPECT_EQ(p.video, c.video) << c.format;
    EXPECT_EQ(p.width, c.width) << c.format;
    EXPECT_EQ(p.height, c.height) << c.format;
    EXPECT_EQ(p.audioRate, c.audioRate) << c.format;
  }
  EXPECT_FALSE(controller_->useOverlay());  // no overlay here: never tried again
}

TEST_F(CaptureOnBoxTest, PreviewRestartsAndTheFileNameRules) {
  ASSERT_TRUE(controller_->Init());
  controller_->SetRecordFolder(dir_.File("video"));
  controller_->SetTimeSource([] { return std::time_t{1088706600}; });
  ASSERT_TRUE(controller_->StartModeById(1));
  EXPECT_TRUE(controller_->IsRunning());
  EXPECT_EQ(controller_->currentMode(), 1);
  EXPECT_TRUE(controller_->recordFileName().empty());
  ASSERT_TRUE(controller_->StartMode(Format("DVD")));
  const std::string name = controller_->recordFileName();
  EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::path(dir_.File("video")));
  EXPECT_EQ(std::filesystem::path(name).extension(), ".mpg");
  ASSERT_TRUE(controller_->StartMode(Format("DVD")));  // a restart keeps the name
  EXPECT_EQ(controller_->recordFileName(), name);
  EXPECT_FALSE(controller_->SetHardwarePreview(false));  // refused while running
  ASSERT_TRUE(controller_->StartModeById(1));
  EXPECT_TRUE(controller_->recordFileName().empty());
  controller_->StopMode();
  EXPECT_EQ(controller_->currentMode(), 0);
  EXPECT_FALSE(controller_->IsRunning());
}

TEST_F(CaptureOnBoxTest, DecodedRecipesPullFromTheTimeShiftFilterWhileDumpRecords) {
  ASSERT_TRUE(controller_->Init());
  ASSERT_TRUE(controller_->SetHardwarePreview(false));
  ASSERT_TRUE(controller_->StartModeById(1));
  // The MPEG-4 mode has no recipe here; the running mode stays as it was.
  RecordFormat avi = Format("VCD");
  avi.FormatKind = 9;
  avi.FormatName = "MPEG4";
  EXPECT_FALSE(controller_->StartMode(avi));
  EXPECT_EQ(controller_->currentMode(), 1);
  EXPECT_TRUE(controller_->IsRunning());

  for (const char* name : {"DVD", "Mpeg1"}) {
    const RecordFormat& format = Format(name);
    const std::string file = dir_.File(std::string("decoded-") + name + ".mpg");
    controller_->SetRecordFileName(file);
    ASSERT_TRUE(controller_->StartMode(format)) << name;
    FilterGraph* graph = controller_->graph().graph();
    const bool mpeg1 = std::string(name) == "Mpeg1";
    auto splitter = graph->FindFilterByName(mpeg1 ? "Mpeg1 Splitter" : "Mpeg2 Splitter");
    ASSERT_NE(splitter, nullptr) << name;
    Pin* timeShiftOut = controller_->timeShift()->filter()->FindPin("Mpeg Out");
    ASSERT_NE(timeShiftOut->ConnectedTo(), nullptr);
    EXPECT_EQ(timeShiftOut->ConnectedTo()->filter(), splitter.get());
    EXPECT_TRUE(WaitForFile(file, 128 * 1024)) << name;
    // A pause and run goes on with a new stream, into the same file.
    ASSERT_EQ(controller_->graph().SetState(CaptureGraph::kPaused), S_OK);
    const auto paused = std::filesystem::file_size(file);
    ASSERT_EQ(controller_->graph().SetState(CaptureGraph::kRunning), S_OK);
    EXPECT_TRUE(WaitForFile(file, paused + 64 * 1024)) << name;
    controller_->StopMode();
    EXPECT_EQ(ProbeFile(file).video, mpeg1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
  }
}

TEST_F(CaptureOnBoxTest, MpegFourModeWritesAnAvi) {
  ASSERT_TRUE(controller_->Init());
  RecordFormat avi = Format("VCD");
  avi.FormatKind = 9;
  avi.FormatName = "MPEG4";
  const std::string file = dir_.File("clip.avi");
  controller_->SetRecordFileName(file);
  ASSERT_TRUE(controller_->StartMode(avi));
  EXPECT_TRUE(WaitForFile(file, 64 * 1024));
  controller_->StopMode();
  Probe p = ProbeFile(file);
  EXPECT_EQ(p.container, "avi");
  EXPECT_EQ(p.video, AV_CODEC_ID_MPEG4);
}

TEST_F(CaptureOnBoxTest, TunerInputsAndPictureOnTheBox) {
  ASSERT_TRUE(controller_->Init());
  CaptureDeviceFilter* device = controller_->device();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->pollPeriodMs(), 140u);
  ASSERT_NE(device->tuner(), nullptr);
  EXPECT_EQ(device->tuner()->model().code, 4);  // the default box
  EXPECT_EQ(device->tuner()->model().readAddress, 0xC1);
  EXPECT_TRUE(controller_->SelectInput(4));
  EXPECT_EQ(controller_->currentInput(), 4);
  EXPECT_TRUE(controller_->SelectInput(2));
  EXPECT_TRUE(controller_->SelectInput(1));
  EXPECT_TRUE(controller_->SetTvEncodeFormat(1));
  EXPECT_EQ(controller_->SetPictureProperty(0, 500), S_OK);
}

TEST_F(CaptureOnBoxTest, TuningFollowsTheStationsAndTheLock) {
  ASSERT_TRUE(controller_->Init());
  ASSERT_TRUE(controller_->SelectInput(4));
  TunerDriver* tuner = controller_->device()->tuner();
  ASSERT_NE(tuner, nullptr);
  ASSERT_TRUE(controller_->SetTvFrequency(168250));  // "Sport"
  EXPECT_TRUE(controller_->WaitVideoLock());
  EXPECT_TRUE(tuner->IsTvCentred());
  ASSERT_TRUE(controller_->SetTvFrequency(300000));  // between stations
  EXPECT_FALSE(controller_->WaitVideoLock());
  // A composite input carries the test card.
  ASSERT_TRUE(controller_->SelectInput(2));
  EXPECT_TRUE(controller_->WaitVideoLock());
}

// A key pressed with the control program (another process) reaches the
// window once, as message 0x3981.
TEST_F(CaptureOnBoxTest, RemoteKeyFromAnotherProcessArrivesOnce) {
  ASSERT_TRUE(controller_->Init());
  EventLoop loop;
  std::vector<uintptr_t> keys;
  TargetId window = loop.AddTarget([&](const Message& m) {
    if (m.message == kWmTimer) {
      loop.Quit();  // the guard: long enough for a repeat to show
    } else if (m.message == 0x3981) {
      keys.push_back(m.wparam);
      loop.SetTimer(m.target, 1, 600);
    }
  });
  controller_->SetWindows(0, NotifyTarget{&loop, window});
  const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "brisk-virtual";
  const std::string command = tool.string() + " --name " + stateName() + " key 0x2A >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  loop.SetTimer(window, 2, 10000);  // bounded: give up after 10 s
  loop.Run();
  controller_->SetWindows(0, NotifyTarget{});  // the poller stops before the loop goes
  EXPECT_EQ(keys, std::vector<uintptr_t>{0x2A});
}

// Unplugging the box ends a recording with a fault the owner can read, and
// the stream ends at a picture boundary with its end code: every picture in
// the file decodes.
TEST_F(CaptureOnBoxTest, UnplugEndsTheRecordingCleanlyWithAFault) {
  ASSERT_TRUE(controller_->Init());
  const std::string file = dir_.File("unplug.mpg");
  controller_->SetRecordFileName(file);
  ASSERT_TRUE(controller_->StartMode(Format("DVD")));
  ASSERT_TRUE(WaitForFile(file, 256 * 1024));
  ASSERT_TRUE(box_->SetPlugged(false));
  ASSERT_TRUE(box_->Poll());
  CaptureFault fault;
  ASSERT_TRUE(controller_->WaitFault(10000, &fault));
  EXPECT_EQ(fault.code, EC_DEVICE_LOST);
  EXPECT_EQ(fault.text, "the capture device was removed");
  controller_->StopMode();
  const test::Playback count = test::Play(file);
  EXPECT_GT(count.pictures, 2);  // a quarter megabyte of pictures went out
  EXPECT_EQ(count.errors, 0);
}

// A writer that cannot write (a full disk) stops the run with a fault that
// says so; without one nothing is reported.
TEST_F(CaptureOnBoxTest, WriteErrorIsReportedAsAFault) {
  ASSERT_TRUE(controller_->Init());
  controller_->SetRecordFileName("/dev/full");
  ASSERT_TRUE(controller_->StartMode(Format("VCD")));
  CaptureFault fault;
  ASSERT_TRUE(controller_->WaitFault(10000, &fault));
  EXPECT_EQ(fault.code, EC_ERRORABORT);
  EXPECT_EQ(fault.text, "the disk is full");
  controller_->StopMode();

  const std::string file = dir_.File("fine.mpg");
  controller_->SetRecordFileName(file);
  ASSERT_TRUE(controller_->StartMode(Format("VCD")));
  ASSERT_TRUE(WaitForFile(file, 64 * 1024));
  EXPECT_FALSE(controller_->WaitFault(0, &fault));
  controller_->StopMode();
}

// Automatic names never reuse a file: a start in the same second as an
// earlier recording gets "_2"; a failed start leaves no empty file behind.
TEST_F(CaptureOnBoxTest, AutomaticNamesNeverReuseAFile) {
  ASSERT_TRUE(controller_->Init());
  controller_->SetRecordFolder(dir_.File("video"));
  controller_->SetTimeSource([] { return std::time_t{1088706600}; });
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(controller_->StartModeById(1));  // the preview drops the name
    ASSERT_TRUE(controller_->StartMode(Format("VCD")));
    names.push_back(std::filesystem::path(controller_->recordFileName()).filename().string());
  }
  controller_->StopMode();
  EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 4) + "_2.mpg");
}

}  // namespace
}  // namespace brisk
