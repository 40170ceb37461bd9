#pragma once

#include <string>

#include "record/RecordFormatList.h"
#include "schedule/TimeRecordEditor.h"
#include "schedule/TimeRecordPage.h"
#include "tests/schedule/AlarmFixture.h"

namespace brisk::test {

// Both schedule pages over the fixture's table, with scripted dialogs, the
// seven built-in formats plus custom ones, three channels (one not listed)
// and a settable running entry.
class PagesFixture : public AlarmFixture {
 protected:
  PagesFixture() {
    formats_.Add({kKindCustom, {}, "Custom10"});
    formats_.Add({kKindAvi, {}, "Avi"});
    formats_.Add({kKindMpeg2, {}, "Plain"});  // a kind the page does not offer
    formats_.Add({kKindCustom, {}, "Custom1"});
    channels_.Add({"A", 100000, kChannelListed});
    channels_.Add({"Hidden", 150000, 0});
    channels_.Add({"C", 175250, kChannelListed | kChannelFavourite});
    alarm_.SetTarget(view_, ScheduleAlarm::kTag);
  }

  ChannelList channels_;
  RecordFormatList formats_;
  ScriptedDialogs dialogs_;
  CurrentChoice current_{4, 2, "DVD"};
  std::string running_;
  TimeRecordEditor::RunningCheck isRunning_ = [this](std::string_view name) {
    return !running_.empty() && name == running_;
  };
  TimeRecordEditor editor_{
      alarm_, channels_, formats_, dialogs_, clock_, [this] { return current_; }, isRunning_};
  TimeRecordPage page_{alarm_, channels_, editor_, dialogs_, isRunning_};
};

}  // namespace brisk::test
