#pragma once

namespace brisk {

// What the timetable runner needs of the main view besides the recorder.
class ScheduleHost {
 public:
  virtual ~ScheduleHost() = default;

  // A capture device is open.
  virtual bool DeviceReady() const = 0;
  // After a scheduled recording: live preview restarted, the view and the
  // video window repainted, the control panel in its live state.
  virtual void ReturnToLive() = 0;
  // Sets ShutdownRequested and asks the main frame to close; the shutdown
  // sequence then saves every file ("Schedule.ini" among them), starts the
  // tray program and powers off through the PowerSwitch.
  virtual void RequestShutdown() = 0;
};

}  // namespace brisk
