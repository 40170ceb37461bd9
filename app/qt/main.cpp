// MervoBox, the main program: the window over the main view, on the virtual
// Brisk box until a hardware driver is present.

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>

#include "app/MervoBoxApp.h"
#include "app/qt/MainWindow.h"
#include "app/qt/QtLoopPump.h"
#include "app/qt/VideoWidget.h"
#include "components/Components.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/ProgramDirectory.h"
#include "platform/ResourceModule.h"

int main(int argc, char** argv) {
  using namespace brisk;
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("MervoBox");
  const ResourceModule& resources = ResourceModule::Process();
  if (!resources.loaded()) {
    QMessageBox::critical(nullptr, "MervoBox", ResourceModule::kLoadFailedText);
    return 1;
  }
  std::unique_ptr<QSplashScreen> splash;
  const QPixmap splashPicture(QString::fromStdString(InProgramDirectory("Splash.bmp")));
  if (!splashPicture.isNull()) {
    splash = std::make_unique<QSplashScreen>(splashPicture);
    splash->show();
    qapp.processEvents();
  }

  EventLoop loop;
  QtLoopPump pump(loop);
  auto box = StartVirtualBrisk();
  RegisterComponents(ClassRegistry::Instance());
  RegisterCompressorDevices(DeviceEnumerator::Instance());

  MainWindow window(resources, QString::fromUtf8(resources.String(40).data()));
  CMervoBoxApp app(loop, window);
  switch (app.Start()) {
    case CMervoBoxApp::StartResult::kStarted:
      break;
    case CMervoBoxApp::StartResult::kOtherInstance:
      return 0;  // the running copy came to the front
    case CMervoBoxApp::StartResult::kNoResources:
      QMessageBox::critical(nullptr, "MervoBox", ResourceModule::kLoadFailedText);
      return 1;
    case CMervoBoxApp::StartResult::kViewFailed:
      return 1;
  }
  window.setWindowTitle(QString::fromStdString(app.title()));
  window.Attach(app.view());
  // The frames painted so far, for the speed measurements under bench/app.
  app.instance()->server().AddCommand("frames", [&window](const nlohmann::json&) {
    return nlohmann::json{{"framesShown", window.video()->framesShown()}};
  });
  // Maximised; without a window manager (a virtual X server) that is the
  // screen's size.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    window.resize(screen->availableGeometry().size());
  }
  window.showMaximized();
  if (splash) {
    splash->finish(&window);
  }
  const int result = qapp.exec();
  window.Attach(nullptr);
  app.Exit();
  return result;
}
