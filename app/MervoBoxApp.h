#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/MervoBoxView.h"
#include "platform/IdleInhibitor.h"
#include "platform/PowerSwitch.h"
#include "platform/ResourceModule.h"
#include "platform/SingleInstance.h"

namespace brisk {

// What the application object is given; tests replace the system's parts.
struct AppOptions {
  std::string dataFolder;    // empty: ProgramDirectory()
  std::string moduleFolder;  // empty: ModuleDirectory()
  std::string lockName = "MervoBox";
  std::string title;  // empty: string 40 ("Brisk"); tests use titles of their own
  std::string trayProgram = "MervoTray";
  std::string trayTitle = "Brisk Tray";
  bool holdIdleInhibitor = true;
  DiskSource* disks = nullptr;               // null: the mounted disks
  std::unique_ptr<MixerBackend> mixer;       // null: the sound cards
  std::unique_ptr<PowerSwitch> powerSwitch;  // null: MakePowerSwitch()
  // Starts the tray program at exit; null: the program beside us.
  std::function<bool(const std::string& program)> startProgram;
};

// The main program's start and exit around its view: one instance per user,
// the resource module, the tray program closed while we run and started
// again after, the idle inhibitor in place of the power settings, the debug
// log, and the power-off when the view asked for it.
class CMervoBoxApp {
 public:
  enum class StartResult {
    kStarted,
    kOtherInstance,  // the running copy was brought to the front
    kNoResources,    // "Can't load Resource!"
    kViewFailed,
  };
  static constexpr int kTitleString = 40;

  CMervoBoxApp(EventLoop& loop, ViewHost& host, AppOptions options = {});
  ~CMervoBoxApp();
  CMervoBoxApp(const CMervoBoxApp&) = delete;
  CMervoBoxApp& operator=(const CMervoBoxApp&) = delete;

  StartResult Start();
  // After the window is gone: the tray program, the lock, the inhibitor,
  // and the power-off when it was asked for. True when a power-off was
  // requested (and handed to the power switch).
  bool Exit();

  const std::string& title() const { return title_; }
  // "Splash.bmp" of the data folder, empty when there is none.
  std::string SplashPath() const;
  CMervoBoxView* view() { return view_.get(); }
  const ResourceModule& resources() const { return resources_; }
  SingleInstance* instance() { return instance_.get(); }
  const std::string& dataFolder() const { return dataFolder_; }

 private:
  void StartDebugLog();
  void LogStep(const std::string& step);

  EventLoop& loop_;
  ViewHost& host_;
  AppOptions options_;
  std::string dataFolder_;
  std::string moduleFolder_;
  std::string title_ = "Brisk";
  ResourceModule resources_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<DiskSource> ownDisks_;
  IdleInhibitor inhibitor_;
  std::unique_ptr<CMervoBoxView> view_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace brisk
