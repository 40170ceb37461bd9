#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelList.h"
#include "schedule/ScheduleAlarm.h"
#include "schedule/ScheduleDialogs.h"
#include "schedule/TimeRecordEditor.h"

namespace brisk {

// The list page "TimeRecord" ("Exist time record items") without its
// widgets: one row of ten texts per timetable entry, the selection, and the
// "&Add", "&Modify" and "&Delete" buttons.
class TimeRecordPage {
 public:
  static constexpr int kColumns = 10;
  static constexpr std::array<int, kColumns> kColumnStrings = {29,    30, 31, 32, 33,
                                                               35080, 34, 35, 36, 37};
  static constexpr std::array<int, kColumns> kColumnWidths = {80,  80, 120, 80, 60,
                                                              100, 60, 80,  80, 120};
  static constexpr int kDeleteKey = 46;

  using Row = std::array<std::string, kColumns>;

  TimeRecordPage(ScheduleAlarm& alarm, const ChannelList& channels, TimeRecordEditor& editor,
                 ScheduleDialogs& dialogs, TimeRecordEditor::RunningCheck isRunning);

  // The texts of one entry's row.
  static Row RowFor(const MRecObj& rec, const ChannelList& channels);

  // The page is shown: the rows are rebuilt and the first selected.
  void Show();
  const std::vector<Row>& rows() const { return rows_; }
  int selectedRow() const { return selected_; }
  void SelectRow(int row);

  void Add();
  // "&Modify" or a double-click on the selected row.
  void Modify();
  void Delete();
  // A key pressed on the list; the Delete key deletes.
  void KeyInList(int virtualKey);

 private:
  void Rebuild();

  ScheduleAlarm& alarm_;
  const ChannelList& channels_;
  TimeRecordEditor& editor_;
  ScheduleDialogs& dialogs_;
  TimeRecordEditor::RunningCheck isRunning_;
  std::vector<MRecObj> shown_;  // the snapshot the rows were made from
  std::vector<Row> rows_;
  int selected_ = -1;
};

}  // namespace brisk
