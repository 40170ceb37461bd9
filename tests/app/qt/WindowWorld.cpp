/*
 * Builds the one MervoBox window that a whole Qt test suite drives. A global gtest environment
 * first sets up a single offscreen QApplication and registers the components and compressor
 * devices. Each WindowWorld then writes settings and a schedule entry into its own temporary
 * folder and starts the virtual box. It builds MainWindow and CMervoBoxApp with fake disks, a fake
 * power switch and a recording program starter, hooks the command observer, and shows the window
 * maximised. The destructor takes these down in reverse order. The free helpers wait on Qt events
 * and measure a picture's pixels.
 */
#include "tests/app/qt/WindowWorld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/ProgramSettings.h"
#include "app/ViewCommands.h"
#include "app/qt/SettingsWindow.h"
#include "app/qt/VideoWidget.h"
#include "components/Components.h"
#include "schedule/MRecObjTable.h"

namespace brisk {
namespace {

// One QApplication for the whole program, drawn offscreen, with the
// components registered once.
class QtEnvironment : public ::testing::Environment {
 public:
  // Both variables are set before QApplication is constructed, because Qt picks its platform
  // plugin at construction.
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("BRISK_POWEROFF", "dry-run", 1);
    // argc_ and argv_ are members because QApplication keeps referring to them for as long as it
    // lives.
    application_ = std::make_unique<QApplication>(argc_, argv_);
    RegisterComponents(ClassRegistry::Instance());
    // The returned ids are kept so that TearDown removes exactly the devices registered here.
    compressors_ = RegisterCompressorDevices(DeviceEnumerator::Instance());
  }
  void TearDown() override {
    for (uint64_t id : compressors_) {
      DeviceEnumerator::Instance().Remove(id);
    }
    // The application goes last, after the devices it may have used are removed.
    application_.reset();
  }

 private:
  int argc_ = 1;
  // A writable char array, because argv needs non-const char pointers.
  char name_[16] = "mervobox_qt";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
  std::vector<uint64_t> compressors_;
};

// Registering at static initialisation makes gtest run SetUp before any test. gtest takes
// ownership of the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Resolves /proc/self/exe, so this works only on Linux. It gives the folder holding the test
// binary, which is used as the module folder.
std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Settings unlike the defaults, so a page that shows a default fails.
void WriteSettings(const std::string& folder) {
  ProgramSettings s(folder);
  s.brightness = 100;
  s.reservedSpace = 777;
  s.country = 44;
  s.recordFormat = "VCD";
  s.recordPath = folder + "/recordings";
  // The record path is created here because the folder does not exist yet.
  std::filesystem::create_directories(s.recordPath);
  s.controlManagerType = 2;
  SaveSettings(s, folder);
  // The entry starts a day after now (24 * 3600 seconds), so it lies in the future.
  MRecObj entry = MRecObj::New(std::time(nullptr) + 24 * 3600);
  entry.name = "Window test entry";
  entry.formatName = "VCD";
  MRecObjTable table;
  table.Add(entry);
  table.Save(folder + "/" + MRecObjTable::kFileName);
}

}  // namespace

WindowWorld::WindowWorld() {
  // The box's ini is written with CRLF line ends before the box starts, so the box reads it at
  // start-up.
  std::ofstream(dir.File("VirtualBrisk.ini")) << "[Box]\r\nPluggedIn=1\r\nTuner=1\r\n";
  WriteSettings(dir.path());
  VirtualBriskOptions boxOptions;
  boxOptions.programDirectory = dir.path();
  boxOptions.stateName = name;
  box = VirtualBrisk::Start(boxOptions);
  disks.disks = {DiskInfo{"/", "root", "ext4", 100000, 50000}};
  // The pump drives the app's EventLoop from Qt's event loop.
  pump = std::make_unique<QtLoopPump>(loop);

  AppOptions o;
  o.dataFolder = dir.path();
  o.moduleFolder = ProgramFolder();
  o.lockName = name + "-lock";
  o.title = name;
  o.trayTitle = name + " Tray";
  o.holdIdleInhibitor = false;
  o.disks = &disks;
  // The unique_ptr moves into the options; power keeps a raw pointer so tests can inspect the
  // switch.
  auto fake = std::make_unique<FakePowerSwitch>();
  power = fake.get();
  o.powerSwitch = std::move(fake);
  // Records each program instead of launching it and reports success.
  o.startProgram = [this](const std::string& program) {
    started.push_back(program);
    return true;
  };
  window = std::make_unique<MainWindow>(ResourceModule::Process(), QString::fromStdString(name));
  app = std::make_unique<CMervoBoxApp>(loop, *window, std::move(o));
  // On a failed start the constructor stops here, leaving ready false, so every WindowTest case
  // fails in SetUp.
  if (app->Start() != CMervoBoxApp::StartResult::kStarted) {
    return;
  }
  // Every command id is recorded. Returning false while holdCommands is set stops the command from
  // running.
  view().commands().SetObserver([this](int id) {
    commands.push_back(id);
    return !holdCommands;
  });
  window->Attach(app->view());
  window->resize(1280, 800);
  window->showMaximized();
  // The && short-circuits, so the wait for exposure happens only once the device is ready and in
  // live mode.
  ready = view().deviceReady() && view().viewMode() == CMervoBoxView::kLive &&
          QTest::qWaitForWindowExposed(window.get());
}

WindowWorld::~WindowWorld() {
  if (window) {
    // The window is detached before the app exits, so it no longer refers to a view that is about
    // to go.
    window->Attach(nullptr);
  }
  if (app) {
    app->Exit();
    app.reset();
  }
  window.reset();
  pump.reset();
  box.reset();
  SharedBoxState::Remove(name);
}

SettingsWindow* WindowWorld::settings() const {
  // Returns the first child dialog that is a SettingsWindow, or null while no settings window is
  // open.
  for (QDialog* dialog : window->findChildren<QDialog*>()) {
    if (auto* settings = dynamic_cast<SettingsWindow*>(dialog)) {
      return settings;
    }
  }
  return nullptr;
}

QAbstractButton* WindowWorld::Button(const QString& text, const QString& tip) const {
  QAbstractButton* found = nullptr;
  for (QToolButton* button : window->findChildren<QToolButton*>()) {
    // The window() check skips tool buttons inside other top-level windows, such as dialogs. A
    // duplicate match fails the test but still replaces the earlier one.
    if (button->window() == window.get() && button->text() == text && button->toolTip() == tip) {
      EXPECT_EQ(found, nullptr) << "two buttons " << text.toStdString() << " / "
                                << tip.toStdString();
      found = button;
    }
  }
  return found;
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
  return QTest::qWaitFor(condition, ms);
}

// The image is converted to RGB32 so that each scanline reads as QRgb, and the 0xFFFFFF mask drops
// alpha from the colour count.
PixelStats Measure(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  PixelStats stats;
  QSet<QRgb> colours;
  double sum = 0;
  double squares = 0;
  const double n = static_cast<double>(rgb.width()) * rgb.height();
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = line[x];
      colours.insert(p & 0xFFFFFF);
      const double luma = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
      sum += luma;
      squares += luma * luma;
      if (qRed(p) < 16 && qGreen(p) > 240 && qBlue(p) < 16) {
        ++stats.pureGreen;
      }
    }
  }
  stats.distinctColours = static_cast<int>(colours.size());
  if (n > 0) {
    const double mean = sum / n;
    // Variance is E[x²] − mean². For example, half the pixels at luma 0 and half at 255 give
    // 32512.5 − 127.5² = 16256.25. The n > 0 guard leaves 0 for an empty image.
    stats.lumaVariance = squares / n - mean * mean;
  }
  return stats;
}

void WindowTest::SetUpTestSuite() {
  // The world is built once per suite, so the cases share its state and its window.
  world_ = std::make_unique<WindowWorld>();
}

void WindowTest::TearDownTestSuite() {
  world_.reset();
}

}  // namespace brisk
