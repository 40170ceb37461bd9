#include "schedule/TrayProgram.h"

#include "device/RemotePoller.h"
#include "graph/DeviceEnumerator.h"
#include "schedule/PlanFile.h"

namespace brisk {

TrayProgram::TrayProgram(EventLoop& loop, TrayHost& host, std::string dataFolder,
                         std::function<std::string(int)> strings, RemoteKeySource& remote,
                         std::unique_ptr<MixerBackend> mixer)
    : loop_(loop),
      host_(host),
      dataFolder_(std::move(dataFolder)),
      strings_(std::move(strings)),
      remote_(remote),
      mixer_(std::move(mixer)) {
  target_ = loop_.AddTarget([this](const Message& m) { HandleMessage(m); });
  alarm_ = std::make_unique<ScheduleAlarm>(table_, loop_);
}

TrayProgram::~TrayProgram() {
  if (deviceListener_ != 0) {
    DeviceEnumerator::Instance().RemoveListener(deviceListener_);
  }
  remote_.Close();
  alarm_.reset();
  loop_.RemoveTarget(target_);
}

void TrayProgram::Init() {
  table_.Load(dataFolder_ + "/" + MRecObjTable::kFileName);
  alarm_->SetTarget(target_, ScheduleAlarm::kTag);
  alarm_->RebuildDay();
  // A tray left running past midnight must see the new day's entries too.
  alarm_->CheckDayChange();
  loop_.SetTimer(target_, kDayCheckTimer, 1000);
  // The first sound card; the tray mutes its line input from the remote.
  mixer_.Open(" ", true);
  remote_.Open(loop_, target_);
  // Called on another thread, possibly just after removal: only the loop
  // (which outlives us) and the target are used.
  deviceListener_ = DeviceEnumerator::Instance().AddListener(
      [loop = &loop_, target = target_](DeviceEnumerator::Change change, const DeviceMoniker&) {
        loop->Post(target, kDeviceChangeMessage, change == DeviceEnumerator::Change::kArrival);
      });
}

void TrayProgram::HandleMessage(const Message& message) {
  if (ended_) {
    return;
  }
  if (message.message == ScheduleAlarm::kMessage) {
    OnAlarm(message);
  } else if (message.message == kRemoteKeyMessage) {
    OnRemoteKey(static_cast<int>(message.wparam));
  } else if (message.message == kDeviceChangeMessage) {
    OnDeviceChange(message.wparam != 0);
  } else if (message.message == kWmTimer && message.wparam == kDayCheckTimer) {
    alarm_->CheckDayChange();
  }
}

void TrayProgram::OnAlarm(const Message& message) {
  if ((static_cast<uint64_t>(message.lparam) >> 16 & 0xFFFF) != ScheduleAlarm::kTag) {
    return;
  }
  std::optional<AlarmEvent> event = alarm_->TakeEvent(message.wparam);
  if (!event || event->kind != AlarmEvent::kStart) {
    return;  // end events and unknown numbers are no business of the tray
  }
  std::optional<MRecObj> entry = alarm_->FindEntryForEvent(*event);
  if (!entry) {
    return;
  }
  if (!PlanFile::Write(dataFolder_ + "/" + PlanFile::kFileName, *entry)) {
    host_.Log("Plan.ini could not be written for \"" + entry->name + "\"");
  }
  LaunchMain();
}

void TrayProgram::OnCommand(int id) {
  switch (id) {
    case kRunCommand:
      LaunchMain();
      break;
    case kAboutCommand:
      host_.ShowAbout();
      break;
    case kExitCommand:
      End();
      break;
    default:
      break;
  }
}

void TrayProgram::OnRemoteKey(int code) {
  if (code < 8 || code > 178) {
    return;
  }
  switch (code) {
    case 8:
    case 16:
    case 40:
      LaunchMain();
      break;
    case 48:
    case 128:
      End();
      break;
    case 96: {
      // The line input the box's sound comes in on, else the whole card.
      bool muted = false;
      if (mixer_.hasLineIn()) {
        mixer_.LineInMuted(&muted);
        mixer_.MuteLineIn(!muted);
      } else {
        mixer_.GetMute(&muted);
        mixer_.SetMute(!muted);
      }
      break;
    }
    case 178:
      if (host_.Confirm(strings_ ? strings_(kShutdownQuestion) : std::string())) {
        shutDownAtExit_ = true;
        End();
      }
      break;
    default:
      break;
  }
}

void TrayProgram::OnDeviceChange(bool arrival) {
  if (arrival) {
    if (!remote_.IsOpen()) {
      remote_.Open(loop_, target_);
    }
  } else {
    remote_.Close();  // a box that is still there is found again on arrival
  }
}

void TrayProgram::Close() {
  End();
}

void TrayProgram::LaunchMain() {
  launchMain_ = true;
  host_.RemoveIcon();
  End();
}

void TrayProgram::End() {
  if (ended_) {
    return;
  }
  ended_ = true;
  alarm_->SetTarget(0, ScheduleAlarm::kTag);
  loop_.KillTimer(target_, kDayCheckTimer);
  remote_.Close();
  host_.EndTray();
}

}  // namespace brisk
