// MervoTray: watches the timetable while MervoBox is closed and hands a due
// entry over to it; answers the remote control meanwhile.

#include <QApplication>

#include "app/qt/QtLoopPump.h"
#include "device/RemoteReader.h"
#include "drivers/virtual/VirtualBrisk.h"
#include "platform/InstanceClient.h"
#include "platform/PowerSwitch.h"
#include "platform/ProgramDirectory.h"
#include "platform/ProgramStarter.h"
#include "platform/ResourceModule.h"
#include "platform/SingleInstance.h"
#include "schedule/TrayProgram.h"
#include "tray/TrayWindow.h"

int main(int argc, char** argv) {
  using namespace brisk;
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("MervoTray");
  QApplication::setQuitOnLastWindowClosed(false);
  EventLoop loop;
  QtLoopPump pump(loop);
  // One tray per user; a second copy ends silently.
  SingleInstance instance("Brisk_Tray", "Brisk Tray", loop);
  if (!instance.Claim()) {
    return 0;
  }
  const ResourceModule& resources = ResourceModule::Process();
  const std::string dataFolder = ProgramDirectory();
  auto box = StartVirtualBrisk();
  RemoteReader remote;
  TrayWindow window(resources, dataFolder);
  TrayProgram tray(
      loop, window, dataFolder, [&resources](int id) { return std::string(resources.String(id)); },
      remote, MakeAlsaMixerBackend());
  instance.server().AddCommand(kCloseCommand, [&tray](const nlohmann::json&) -> nlohmann::json {
    tray.Close();
    return {};
  });
  window.Attach(&tray);
  tray.Init();
  const int result = tray.ended() ? 0 : qapp.exec();

  // The exit sequence: the main program for a due entry, else the power-off.
  const bool launch = tray.launchMain();
  const bool powerOff = tray.shutDownAtExit();
  remote.Close();
  instance.server().Stop();
  if (launch) {
    StartSiblingProgram("MervoBox");
  } else if (powerOff) {
    MakePowerSwitch()->PowerOff();
  }
  return result;
}
