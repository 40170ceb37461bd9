/*
 * Drives the program's start-up and exit around the main view. Start runs a fixed order: debug
 * log, resource module, title, single-instance claim, closing the tray program, idle inhibitor,
 * then building the view, registering automation and initialising the view. A failing step returns
 * its StartResult and skips the rest. Exit undoes this: it shuts down and frees the view, starts
 * the tray program again, releases the instance lock and the inhibitor, then powers off if the
 * view asked for it.
 */
#include "app/MervoBoxApp.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/Automation.h"
#include "platform/DebugLog.h"
#include "platform/InstanceClient.h"
#include "platform/MountDiskSource.h"
#include "platform/ProgramDirectory.h"
#include "platform/ProgramStarter.h"

namespace brisk {

CMervoBoxApp::CMervoBoxApp(EventLoop& loop, ViewHost& host, AppOptions options)
    : loop_(loop),
      host_(host),
      options_(std::move(options)),
      dataFolder_(options_.dataFolder.empty() ? ProgramDirectory() : options_.dataFolder),
      moduleFolder_(options_.moduleFolder.empty() ? ModuleDirectory() : options_.moduleFolder) {}

CMervoBoxApp::~CMervoBoxApp() {
  view_.reset();
}

CMervoBoxApp::StartResult CMervoBoxApp::Start() {
  // The log starts before the resources load, so even a kNoResources start leaves a log with its
  // reason.
  StartDebugLog();
  // The resource module first: the title and every text come from it.
  if (!resources_.Load(moduleFolder_)) {
    LogStep(std::string("resource module: ") + resources_.error());
    return StartResult::kNoResources;
  }
  // Title order: the option, then string kTitleString, else the member default "Brisk".
  if (!options_.title.empty()) {
    title_ = options_.title;
  } else if (std::string_view title = resources_.String(kTitleString); !title.empty()) {
    title_ = title;
  }
  // The same title is passed to ActivateRunningInstance, which brings the other copy to the front.
  instance_ = std::make_unique<SingleInstance>(options_.lockName, title_, loop_);
  if (!instance_->Claim()) {
    LogStep("another copy runs: brought to the front");
    ActivateRunningInstance(title_);
    return StartResult::kOtherInstance;
  }
  LogStep("single instance");
  // The tray program runs only while we do not.
  SendInstanceRequest(options_.trayTitle, {{"cmd", kCloseCommand}}, nullptr, 1000);
  LogStep("tray program asked to close");
  if (options_.holdIdleInhibitor) {
    inhibitor_.Hold(title_, "Watching and recording TV");
  }
  ViewEnvironment env;
  env.loop = &loop_;
  env.host = &host_;
  env.dataFolder = dataFolder_;
  env.moduleFolder = moduleFolder_;
  env.strings = [this](int id) { return std::string(resources_.String(id)); };
  // The app owns a disk source only when the caller gave none, so the view's reference stays valid
  // for the app's lifetime.
  if (options_.disks == nullptr) {
    ownDisks_ = std::make_unique<MountDiskSource>();
  }
  env.disks = options_.disks != nullptr ? options_.disks : ownDisks_.get();
  // The mixer is moved into the view, so options_.mixer is empty after Start.
  env.mixer = std::move(options_.mixer);
  view_ = std::make_unique<CMervoBoxView>(std::move(env));
  // The commands hold the view by reference, so they are in place before Init and stay even when
  // Init fails.
  RegisterAutomation(instance_->server(), *view_, host_);
  if (!view_->Init()) {
    LogStep("view initialisation failed");
    return StartResult::kViewFailed;
  }
  LogStep(view_->deviceReady() ? "view ready, live video" : "view ready, no device");
  return StartResult::kStarted;
}

bool CMervoBoxApp::Exit() {
  // Read before Shutdown and reset, because the flag lives in the view.
  const bool powerOff = view_ && view_->shutdownRequested();
  if (view_) {
    view_->Shutdown();
    view_.reset();
  }
  const std::string tray = moduleFolder_ + "/" + options_.trayProgram;
  if (options_.startProgram) {
    options_.startProgram(tray);
  } else {
    StartDetachedProgram(tray, moduleFolder_);  // a missing program: nothing, no message
  }
  instance_.reset();
  inhibitor_.Release();
  if (powerOff) {
    if (!options_.powerSwitch) {
      // A power switch is made only when a power-off is actually needed and none was given.
      options_.powerSwitch = MakePowerSwitch();
    }
    options_.powerSwitch->PowerOff();
  }
  return powerOff;
}

std::string CMervoBoxApp::SplashPath() const {
  const std::string path = dataFolder_ + "/Splash.bmp";
  std::error_code error;
  // A missing file, a directory of that name or any filesystem error all give an empty path.
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void CMervoBoxApp::StartDebugLog() {
  // Started afresh at each start with the local time; each start-up step
  // adds a line with the milliseconds since the process began, so the
  // start-up can be measured.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // The stamp is 15 characters plus the terminator, well inside 32.
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  std::ofstream(dataFolder_ + "/DbgInfo.txt", std::ios::trunc) << stamp << "\n";
}

void CMervoBoxApp::LogStep(const std::string& step) {
  // Times are measured from started_, which is set when the app object is constructed.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started_)
                      .count();
  // Each line reopens the file in append mode, so lines already written stay even if start-up
  // stops later.
  std::ofstream(dataFolder_ + "/DbgInfo.txt", std::ios::app)
      << "start-up +" << ms << " ms: " << step << "\n";
}

}  // namespace brisk
