#pragma once

// MervoBox's window on the virtual box, built as main.cpp builds it but with
// the test's own data folder, title, lock, disks and power switch, drawn by
// the offscreen platform. One world serves every case of a suite.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MervoBoxApp.h"
#include "app/qt/MainWindow.h"
#include "app/qt/QtLoopPump.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/FakeDiskSource.h"
#include "platform/FakePowerSwitch.h"
#include "tests/platform/TempDir.h"

class QAbstractButton;

namespace brisk {

class SettingsWindow;

struct WindowWorld {
  WindowWorld();
  ~WindowWorld();

  CMervoBoxView& view() { return *app->view(); }
  SettingsWindow* settings() const;
  // The main window's command button with this text and tool tip, or null.
  QAbstractButton* Button(const QString& text, const QString& tip) const;

  const std::string name = "QtWindowTest-" + std::to_string(::getpid());
  test::TempDir dir;
  FakeDiskSource disks;
  FakePowerSwitch* power = nullptr;
  std::vector<std::string> started;
  std::unique_ptr<VirtualBrisk> box;
  EventLoop loop;  // the real clock: the box streams in real time
  std::unique_ptr<QtLoopPump> pump;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<CMervoBoxApp> app;
  bool ready = false;  // the program started with live video
  // Every command id that reached the view; while holding, none runs.
  std::vector<int> commands;
  bool holdCommands = false;
};

// Runs Qt's events until condition holds, at most ms milliseconds.
bool WaitFor(const std::function<bool()>& condition, int ms);

// Pixel statistics of a picture.
struct PixelStats {
  int distinctColours = 0;
  double lumaVariance = 0;
  int pureGreen = 0;  // pixels of the displays' fill colour
};
PixelStats Measure(const QImage& image);

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override { ASSERT_TRUE(world_ && world_->ready) << "MervoBox did not start"; }
  static WindowWorld& world() { return *world_; }

 private:
  static inline std::unique_ptr<WindowWorld> world_;
};

}  // namespace brisk
