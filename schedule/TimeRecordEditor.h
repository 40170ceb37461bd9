#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelList.h"
#include "platform/Clock.h"
#include "record/RecordFormatList.h"
#include "schedule/ScheduleAlarm.h"
#include "schedule/ScheduleDialogs.h"

namespace brisk {

// What the main program is set to when a new entry is prepared.
struct CurrentChoice {
  int input = 2;             // 1 "SVideo", 2 "VideoIn", 3 "DV", 4 "TV"
  int channelPosition = -1;  // position of the current channel in the channel list, -1 none
  std::string formatName;    // the current record format
};

// The edit page "TimeRecordElem" without its widgets: the entry being
// edited, the page's lists and fields, the enabling rules, "browse",
// "Apply" and "Cancel". The front end shows what this holds and passes each
// change of a control to a setter.
class TimeRecordEditor {
 public:
  enum class Field { kNone, kName, kDayList, kDatePicker, kLength, kVideo };
  struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const Date&) const = default;
  };
  struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const TimeOfDay&) const = default;
  };
  using RunningCheck = std::function<bool(std::string_view name)>;

  TimeRecordEditor(ScheduleAlarm& alarm, const ChannelList& channels,
                   const RecordFormatList& formats, ScheduleDialogs& dialogs, const Clock& clock,
                   std::function<CurrentChoice()> current, RunningCheck isRunning);

  // A fresh entry as "&Add" prepares it; forgets an entry being modified.
  void PrepareNew();
  // The entry at index is to be modified ("&Modify").
  void EditExisting(int index, const MRecObj& rec);
  const MRecObj& edited() const { return edited_; }
  bool modifying() const { return modifying_; }

  // The page is shown: the lists are filled, the fields show the edited
  // entry and the enabling rules run. Hidden: a new entry is prepared.
  void Show();
  void Hide() { PrepareNew(); }

  // --- lists ---
  const std::vector<std::string>& formats() const { return formatNames_; }
  const std::vector<std::string>& sources() const { return sourceNames_; }
  const std::vector<std::string>& channels() const { return channelRows_; }

  // --- fields ---
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // day 1 Sunday ... 7 Saturday.
  bool dayChecked(int day) const;
  void SetDayChecked(int day, bool checked);
  const Date& date() const { return date_; }
  void SetDate(Date date) { date_ = date; }
  const TimeOfDay& time() const { return time_; }
  void SetTime(TimeOfDay time) { time_ = time; }
  // Hours 0 ... 23, so the longest recording is 23:59:59.
  const TimeOfDay& length() const { return length_; }
  void SetLength(TimeOfDay length);
  const std::string& video() const { return video_; }
  void SetVideo(std::string path) { video_ = std::move(path); }
  bool onceOnly() const { return onceOnly_; }
  void SetOnceOnly(bool on) { onceOnly_ = on; }
  bool shutDown() const { return shutDown_; }
  void SetShutDown(bool on) { shutDown_ = on; }
  int formatSelection() const { return formatSel_; }
  void SelectFormat(int index) { formatSel_ = index; }
  int sourceSelection() const { return sourceSel_; }
  void SelectSource(int index) { sourceSel_ = index; }
  int channelSelection() const { return channelSel_; }
  void SelectChannel(int index) { channelSel_ = index; }

  // --- enabling rules ---
  bool datePickerEnabled() const { return onceOnly_; }
  bool dayListEnabled() const { return !onceOnly_; }
  bool channelEnabled() const;

  // --- buttons ---
  // The save-file dialog for "Video"; a chosen path goes into the field.
  void Browse();
  // Checks and stores the entry; on a refusal the message is shown, focus()
  // names the control and the table is unchanged.
  bool Apply();
  void Cancel();
  Field focus() const { return focus_; }

  // The request Browse makes for the selected format.
  SaveFileRequest BrowseRequest() const;

 private:
  void FillLists();
  void ShowEntry();
  bool Refuse(int stringId, Field field);
  bool SelectedFormatIsAvi() const;
  // Where the modified entry stands now; -1 when it is gone.
  int StoredIndex() const;

  ScheduleAlarm& alarm_;
  const ChannelList& channelList_;
  const RecordFormatList& formatList_;
  ScheduleDialogs& dialogs_;
  const Clock& clock_;
  std::function<CurrentChoice()> current_;
  RunningCheck isRunning_;

  MRecObj edited_;
  bool modifying_ = false;
  MRecObj original_;  // the modified entry as it was taken from the table
  int index_ = -1;
  std::string nameBefore_;  // name of the modified entry before editing

  std::vector<std::string> formatNames_;
  std::vector<int32_t> formatKinds_;
  std::vector<std::string> sourceNames_;
  std::vector<std::string> channelRows_;
  std::vector<int32_t> channelFreqs_;

  std::string name_;
  std::array<bool, 7> days_{};
  Date date_;
  TimeOfDay time_;
  TimeOfDay length_;
  std::string video_;
  bool onceOnly_ = true;
  bool shutDown_ = false;
  int formatSel_ = -1;
  int sourceSel_ = -1;
  int channelSel_ = -1;
  Field focus_ = Field::kNone;
};

}  // namespace brisk
