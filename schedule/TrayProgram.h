#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/RemoteReader.h"
#include "device/SoundMixer.h"
#include "platform/EventLoop.h"
#include "schedule/MRecObjTable.h"
#include "schedule/ScheduleAlarm.h"

namespace brisk {

// What the tray program's logic needs of its window: a question box, the
// About box, the icon, and ending the window (after which the exit
// sequence runs).
class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // A box with text and OK / Cancel; true on OK.
  virtual bool Confirm(const std::string& text) = 0;
  virtual void ShowAbout() {}
  virtual void RemoveIcon() {}
  virtual void EndTray() = 0;
  virtual void Log(const std::string& /*line*/) {}
};

// The tray program while the main program is closed: it watches the
// timetable and hands a due entry over to the main program ("Plan.ini",
// then the main program is started), answers the remote keys, and follows
// the capture box coming and going. Everything runs on its loop's thread.
class TrayProgram {
 public:
  static constexpr int kRunCommand = 32771;
  static constexpr int kAboutCommand = 57664;
  static constexpr int kExitCommand = 57665;
  static constexpr int kShutdownQuestion = 61446;
  static constexpr uint32_t kDayCheckTimer = 2;
  // Posted to itself for device notices: wparam 1 arrival, 0 removal.
  static constexpr uint32_t kDeviceChangeMessage = kWmUser + 0x101;

  TrayProgram(EventLoop& loop, TrayHost& host, std::string dataFolder,
              std::function<std::string(int)> strings, RemoteKeySource& remote,
              std::unique_ptr<MixerBackend> mixer);
  ~TrayProgram();
  TrayProgram(const TrayProgram&) = delete;
  TrayProgram& operator=(const TrayProgram&) = delete;

  // The window's initialisation after the icon: the timetable and its
  // alarm, the mixer's line input, the remote reader, the device notices.
  void Init();
  void OnCommand(int id);
  void OnRemoteKey(int code);
  // The capture box came (true) or went.
  void OnDeviceChange(bool arrival);
  // The main program asked us to close.
  void Close();

  bool launchMain() const { return launchMain_; }
  bool shutDownAtExit() const { return shutDownAtExit_; }
  bool ended() const { return ended_; }
  TargetId target() const { return target_; }
  MRecObjTable& table() { return table_; }
  ScheduleAlarm& alarm() { return *alarm_; }
  SoundMixer& mixer() { return mixer_; }

 private:
  void HandleMessage(const Message& message);
  void OnAlarm(const Message& message);
  void LaunchMain();
  void End();

  EventLoop& loop_;
  TrayHost& host_;
  std::string dataFolder_;
  std::function<std::string(int)> strings_;
  RemoteKeySource& remote_;
  SoundMixer mixer_;
  TargetId target_ = 0;
  MRecObjTable table_;
  std::unique_ptr<ScheduleAlarm> alarm_;
  uint64_t deviceListener_ = 0;
  bool launchMain_ = false;
  bool shutDownAtExit_ = false;
  bool ended_ = false;
};

}  // namespace brisk
