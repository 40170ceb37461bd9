/*
 * Backs the timetable's edit page. The page's state lives in fields kept apart from edited_:
 * ShowEntry copies values into them and Apply copies them back. A new entry comes from PrepareNew,
 * which the constructor runs. An existing entry comes from EditExisting, which also keeps the
 * original entry, its index and its name. Show must run before the page is used, because FillLists
 * builds the format, source and channel rows that the selection indices refer to. Apply checks its
 * fields in order and stops at the first problem with a message and a field to focus. On success
 * it adds or replaces the entry in the alarm's table, rebuilds the day and returns to the list
 * page.
 */
#include "schedule/TimeRecordEditor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "schedule/LocalCalendar.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleText.h"

namespace brisk {
namespace {

// Formats the page offers: VCD, SVCD, DVD, MPEG-4 and custom.
bool OfferedKind(int32_t kind) {
  // kKindAvi is the MPEG-4 format, which BrowseRequest pairs with .avi files.
  return kind == kKindVcd || kind == kKindSvcd || kind == kKindDvd || kind == kKindAvi ||
         kind == kKindCustom;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) {
    return false;
  }
  // Only the first prefix.size() characters are compared, after tolower on each byte; an empty
  // prefix always matches.
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

bool HasLineBreak(const std::string& text) {
  return text.find('\n') != std::string::npos;
}

}  // namespace

TimeRecordEditor::TimeRecordEditor(ScheduleAlarm& alarm, const ChannelList& channels,
                                   const RecordFormatList& formats, ScheduleDialogs& dialogs,
                                   const Clock& clock, std::function<CurrentChoice()> current,
                                   RunningCheck isRunning)
    : alarm_(alarm),
      channelList_(channels),
      formatList_(formats),
      dialogs_(dialogs),
      clock_(clock),
      current_(std::move(current)),
      isRunning_(std::move(isRunning)) {
  PrepareNew();
}

void TimeRecordEditor::PrepareNew() {
  const std::time_t now = static_cast<std::time_t>(clock_.WallSeconds());
  const MRecObjTable& table = alarm_.table();
  MRecObj rec = MRecObj::New(now);
  // The search starts at the table's count and counts up to the first free name. In a table of 2
  // holding Name2 and Name3, both are taken and Name4 is chosen.
  for (int n = table.Count();; ++n) {
    rec.name = "Name" + std::to_string(n);
    if (table.IndexOf(rec.name) < 0) {
      break;
    }
  }
  // The field holds the shown default text, which Apply turns back into an empty file name.
  rec.fileName = ScheduleText::String(kStrDefaultFile);
  // Only one weekday bit is set, the one for the current local day.
  rec.weekDays = static_cast<uint8_t>(1u << LocalCalendar::Split(now).weekDay);
  const CurrentChoice choice = current_();
  // TV (4) maps to position 2; any other input is reduced by one and clamped into 0 ... 2.
  rec.sourceIndex = choice.input == kTvInput ? 2 : std::clamp(choice.input - 1, 0, 2);
  // A negative channel position becomes 0, and the frequency is copied only when that position is
  // valid.
  rec.channelIndex = std::max(choice.channelPosition, 0);
  if (channelList_.Valid(rec.channelIndex)) {
    rec.channelFreq = channelList_.at(rec.channelIndex).freq;
  }
  rec.formatName = choice.formatName;
  edited_ = rec;
  modifying_ = false;
  nameBefore_.clear();
}

void TimeRecordEditor::EditExisting(int index, const MRecObj& rec) {
  edited_ = rec;
  original_ = rec;
  modifying_ = true;
  index_ = index;
  nameBefore_ = rec.name;
}

int TimeRecordEditor::StoredIndex() const {
  // The table may have changed while the page was open (a once-only entry
  // is removed when its recording ends): then the entry is found by name.
  const MRecObjTable& table = alarm_.table();
  if (table.GetAt(index_) == original_) {
    return index_;
  }
  // This gives -1 when the name is gone, and Apply then adds the entry anew.
  return table.IndexOf(nameBefore_);
}

void TimeRecordEditor::Show() {
  FillLists();
  ShowEntry();
  // No field is marked for focus until Apply refuses an input.
  focus_ = Field::kNone;
}

void TimeRecordEditor::FillLists() {
  formatNames_.clear();
  formatKinds_.clear();
  for (const RecordFormat& format : formatList_.formats()) {
    if (OfferedKind(format.FormatKind)) {
      formatNames_.push_back(format.FormatName);
      formatKinds_.push_back(format.FormatKind);
    }
  }
  // Each selection starts at the first row, or at -1 for an empty list; ShowEntry then moves it to
  // the edited entry's values.
  formatSel_ = formatNames_.empty() ? -1 : 0;
  // Only SVideo, VideoIn and TV are offered; DV has no row on this page.
  sourceNames_.assign(kSourceNames.begin(), kSourceNames.begin() + 3);
  sourceSel_ = 0;
  channelRows_.clear();
  channelFreqs_.clear();
  for (const ChannelEntry& channel : channelList_.entries()) {
    if (channel.HasFlags(kChannelListed)) {
      char number[16];
      // Rows are numbered by their place among listed channels, not by their channel-list index,
      // e.g. "00. " before the first name.
      std::snprintf(number, sizeof number, "%02d. ", static_cast<int>(channelRows_.size()));
      channelRows_.push_back(number + channel.name + " ");
      channelFreqs_.push_back(channel.freq);
    }
  }
  channelSel_ = channelRows_.empty() ? -1 : 0;
}

void TimeRecordEditor::ShowEntry() {
  onceOnly_ = edited_.onceOnly;
  shutDown_ = edited_.shutDown;
  const LocalDateTime start = LocalCalendar::Split(edited_.startTime);
  date_ = Date{start.year, start.month, start.day};
  time_ = TimeOfDay{start.hour, start.minute, start.second};
  // Negative lengths show as zero, and hours wrap at 24, so a 90000-second length shows as
  // 1:00:00.
  const int32_t length = std::max<int32_t>(edited_.length, 0);
  length_ = TimeOfDay{length / 3600 % 24, length / 60 % 60, length % 60};
  for (int day = 1; day <= 7; ++day) {
    days_[static_cast<size_t>(day - 1)] = edited_.HasWeekDay(day);
  }
  // The exact name first, so "Custom1" is not shown as "Custom10".
  auto exact = std::find(formatNames_.begin(), formatNames_.end(), edited_.formatName);
  if (exact != formatNames_.end()) {
    formatSel_ = static_cast<int>(exact - formatNames_.begin());
  } else {
    for (size_t i = 0; i < formatNames_.size(); ++i) {
      // Otherwise the first name that begins with the stored one is chosen, ignoring case; with no
      // match the previous selection stays.
      if (StartsWithIgnoringCase(formatNames_[i], edited_.formatName)) {
        formatSel_ = static_cast<int>(i);
        break;
      }
    }
  }
  // The channel is matched by exact frequency; when it is absent, channelSel_ keeps its previous
  // value.
  auto channel = std::find(channelFreqs_.begin(), channelFreqs_.end(), edited_.channelFreq);
  if (channel != channelFreqs_.end()) {
    channelSel_ = static_cast<int>(channel - channelFreqs_.begin());
  }
  const bool knownSource =
      edited_.sourceIndex >= 0 && edited_.sourceIndex < static_cast<int>(sourceNames_.size());
  // A sourceIndex of 3 or more has no row here and selects nothing. Apply then stores -1, which
  // SourcePosition maps to the last input.
  sourceSel_ = knownSource ? edited_.sourceIndex : -1;
  video_ = ScheduleText::FileName(edited_.fileName);
  name_ = edited_.name;
}

bool TimeRecordEditor::dayChecked(int day) const {
  return day >= 1 && day <= 7 && days_[static_cast<size_t>(day - 1)];
}

void TimeRecordEditor::SetDayChecked(int day, bool checked) {
  if (day >= 1 && day <= 7) {
    days_[static_cast<size_t>(day - 1)] = checked;
  }
}

void TimeRecordEditor::SetLength(TimeOfDay length) {
  // Each part is clamped on its own, so the longest length the page holds is 23:59:59, or 86399
  // seconds.
  length_ = TimeOfDay{std::clamp(length.hour, 0, 23), std::clamp(length.minute, 0, 59),
                      std::clamp(length.second, 0, 59)};
}

bool TimeRecordEditor::channelEnabled() const {
  // The TV row is matched by name, so channels are enabled only while that row is selected.
  return sourceSel_ >= 0 && sourceSel_ < static_cast<int>(sourceNames_.size()) &&
         sourceNames_[static_cast<size_t>(sourceSel_)] == "TV";
}

bool TimeRecordEditor::SelectedFormatIsAvi() const {
  return formatSel_ >= 0 && formatSel_ < static_cast<int>(formatKinds_.size()) &&
         formatKinds_[static_cast<size_t>(formatSel_)] == kKindAvi;
}

SaveFileRequest TimeRecordEditor::BrowseRequest() const {
  SaveFileRequest request;
  if (SelectedFormatIsAvi()) {
    request.filterName = "MPEG4 Files (*.avi)";
    request.pattern = "*.avi";
    request.defaultExtension = "avi";
  } else {
    request.filterName = "MPEG Files (*.mpg)";
    request.pattern = "*.mpg";
    request.defaultExtension = "mpg";
  }
  // The default-file text is not a path, so the dialog then opens with no initial name.
  request.initialPath = video_ == ScheduleText::String(kStrDefaultFile) ? "" : video_;
  return request;
}

void TimeRecordEditor::Browse() {
  if (std::optional<std::string> path = dialogs_.ChooseSaveFile(BrowseRequest())) {
    // A cancelled dialog keeps the current file text.
    video_ = *path;
  }
}

bool TimeRecordEditor::Refuse(int stringId, Field field) {
  dialogs_.ShowMessage(stringId);
  // This records which field to focus and always returns false, so callers can return its result
  // directly.
  focus_ = field;
  return false;
}

bool TimeRecordEditor::Apply() {
  focus_ = Field::kNone;
  // The entry may have started recording while the page was open.
  if (modifying_ && isRunning_(nameBefore_)) {
    return Refuse(kStrRunningNotModified, Field::kNone);
  }
  MRecObj rec = edited_;
  rec.onceOnly = onceOnly_;
  rec.shutDown = shutDown_;
  for (int day = 1; day <= 7; ++day) {
    const uint8_t bit = static_cast<uint8_t>(1u << day);
    // Only bits 1 ... 7 are rewritten from the check boxes; bit 0 of the stored value is kept.
    rec.weekDays = static_cast<uint8_t>(dayChecked(day) ? rec.weekDays | bit : rec.weekDays & ~bit);
  }
  // A repeating entry needs a weekday within kWeekDayMask; a once-only entry may have none.
  if (!rec.onceOnly && (rec.weekDays & MRecObj::kWeekDayMask) == 0) {
    return Refuse(kStrDateFailed, Field::kDayList);
  }
  // formatIndex takes the row, even -1; the name is copied only for a valid row, otherwise the
  // stored name stays.
  rec.formatIndex = formatSel_;
  if (formatSel_ >= 0 && formatSel_ < static_cast<int>(formatNames_.size())) {
    rec.formatName = formatNames_[static_cast<size_t>(formatSel_)];
  }
  // As with the format, an invalid row stores its index but keeps the old frequency.
  rec.channelIndex = channelSel_;
  if (channelSel_ >= 0 && channelSel_ < static_cast<int>(channelFreqs_.size())) {
    rec.channelFreq = channelFreqs_[static_cast<size_t>(channelSel_)];
  }
  rec.sourceIndex = sourceSel_;
  // The default-file text is stored as an empty name, so the session names the file anew.
  rec.fileName = video_ == ScheduleText::String(kStrDefaultFile) ? "" : video_;
  // The timetable file ends its texts with a line feed.
  if (HasLineBreak(rec.fileName)) {
    dialogs_.ShowText(kBadFileNameText);
    focus_ = Field::kVideo;
    return false;
  }
  // The same message covers an empty name, a name with a line break and a name that is taken.
  if (name_.empty() || HasLineBreak(name_)) {
    return Refuse(kStrNameEmptyOrExists, Field::kName);
  }
  // A taken name is accepted only when it is the entry's own name from before editing, so saving
  // without renaming works.
  if (alarm_.table().IndexOf(name_) >= 0 && name_ != nameBefore_) {
    return Refuse(kStrNameEmptyOrExists, Field::kName);
  }
  rec.name = name_;
  // Join yields nothing for a date or time it cannot convert, and Apply refuses that like an
  // out-of-range date.
  std::optional<std::time_t> start = LocalCalendar::Join(date_.year, date_.month, date_.day,
                                                         time_.hour, time_.minute, time_.second);
  // The file keeps start times from 1970 to 2106 only.
  if (!start || *start < 0 || *start > ScheduleFile::kMaxStoredTime) {
    return Refuse(kStrDateFailed, Field::kDatePicker);
  }
  rec.startTime = *start;
  // The length comes from the clamped page fields, so it is at most 86399; 0:00:00 is refused.
  rec.length = length_.hour * 3600 + length_.minute * 60 + length_.second;
  if (rec.length == 0) {
    return Refuse(kStrLengthError, Field::kLength);
  }
  MRecObjTable& table = alarm_.table();
  // A new entry, or an edited one no longer found, is appended rather than replacing another
  // entry.
  const int index = modifying_ ? StoredIndex() : -1;
  if (index >= 0) {
    table.Replace(index, rec);
  } else {
    table.Add(rec);
  }
  edited_ = rec;
  // Today's events are recomputed from the changed table, so an entry due later today is queued at
  // once.
  alarm_.RebuildDay();
  // After this, a repeated Apply counts as a new entry, and its name, now taken, is refused.
  modifying_ = false;
  nameBefore_.clear();
  dialogs_.SwitchPage(kStrTimeRecordPage);
  return true;
}

void TimeRecordEditor::Cancel() {
  // The table is left untouched, so edits on the page are discarded.
  dialogs_.SwitchPage(kStrTimeRecordPage);
}

}  // namespace brisk
