/*
 * Keeps a snapshot of the alarm's timetable and one row of ten texts per entry, so a row index
 * picks the same entry in both shown_ and rows_. Add and Modify hand the editor a fresh or an
 * existing entry and switch to the edit page. Delete removes the entry from the live table, then
 * rebuilds the alarm's day and the rows. The isRunning callback is asked before Modify and Delete,
 * and a running entry is refused with a message instead.
 */
#include "schedule/TimeRecordPage.h"

#include "schedule/ScheduleText.h"

namespace brisk {

TimeRecordPage::TimeRecordPage(ScheduleAlarm& alarm, const ChannelList& channels,
                               TimeRecordEditor& editor, ScheduleDialogs& dialogs,
                               TimeRecordEditor::RunningCheck isRunning)
    : alarm_(alarm),
      channels_(channels),
      editor_(editor),
      dialogs_(dialogs),
      isRunning_(std::move(isRunning)) {}

TimeRecordPage::Row TimeRecordPage::RowFor(const MRecObj& rec, const ChannelList& channels) {
  // The source column is the kSourceNames text at the position ScheduleText::SourcePosition gives
  // for the entry's source index; the other columns come from the matching ScheduleText formatter.
  return Row{
      rec.name,
      ScheduleText::Week(rec.weekDays),
      ScheduleText::StartTime(rec.startTime),
      ScheduleText::Length(rec.length),
      std::string(kSourceNames[static_cast<size_t>(ScheduleText::SourcePosition(rec.sourceIndex))]),
      ScheduleText::Channel(channels, rec.channelFreq),
      rec.formatName,
      ScheduleText::YesNo(rec.onceOnly),
      ScheduleText::YesNo(rec.shutDown),
      ScheduleText::FileName(rec.fileName)};
}

void TimeRecordPage::Show() {
  Rebuild();
}

void TimeRecordPage::Rebuild() {
  shown_ = alarm_.table().Snapshot();
  rows_.clear();
  for (const MRecObj& rec : shown_) {
    rows_.push_back(RowFor(rec, channels_));
  }
  // Every rebuild puts the selection back on the first row, or -1 when the table is empty, so
  // Modify and Delete right after a rebuild act on row 0.
  selected_ = rows_.empty() ? -1 : 0;
}

void TimeRecordPage::SelectRow(int row) {
  // Any index outside the rows, -1 included, clears the selection, and Modify and Delete then
  // return at once.
  selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void TimeRecordPage::Add() {
  editor_.PrepareNew();
  dialogs_.SwitchPage(kStrTimeRecordElemPage);
}

void TimeRecordPage::Modify() {
  if (selected_ < 0) {
    return;
  }
  // The entry comes from the snapshot, not the live table, so it is the one whose row the user
  // picked.
  const MRecObj& rec = shown_[static_cast<size_t>(selected_)];
  if (isRunning_(rec.name)) {
    dialogs_.ShowMessage(kStrRunningNotModified);
    return;
  }
  editor_.EditExisting(selected_, rec);
  dialogs_.SwitchPage(kStrTimeRecordElemPage);
}

void TimeRecordPage::Delete() {
  if (selected_ < 0) {
    return;
  }
  const MRecObj& rec = shown_[static_cast<size_t>(selected_)];
  if (isRunning_(rec.name)) {
    dialogs_.ShowMessage(kStrRunningNotDeleted);
    return;
  }
  // The table may have changed since the rows were made (a once-only entry
  // is removed when its recording ends): then the entry is found by name.
  MRecObjTable& table = alarm_.table();
  // When the live table still holds an equal entry at the same index, it is removed by position;
  // otherwise the name decides which entry goes.
  if (table.GetAt(selected_) == rec) {
    table.RemoveAt(selected_);
  } else {
    table.RemoveByName(rec.name);
  }
  alarm_.RebuildDay();
  Rebuild();
}

void TimeRecordPage::KeyInList(int virtualKey) {
  if (virtualKey == kDeleteKey) {
    Delete();
  }
}

}  // namespace brisk
