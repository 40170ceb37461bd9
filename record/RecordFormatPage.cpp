/*
 * Tracks two indices into the shared list, the selection and the entry marked current, and keeps
 * both right as entries are removed. Each action re-checks the same rules EnabledButtons reports,
 * so a call for a disabled button does nothing.
 */
#include "record/RecordFormatPage.h"

#include "record/FormatDescription.h"
#include "record/FormatSelector.h"

namespace brisk {

RecordFormatPage::RecordFormatPage(RecordFormatList& list, std::string& recordFormat,
                                   int32_t& currentFormatKind)
    : list_(list),
      recordFormat_(recordFormat),
      currentFormatKind_(currentFormatKind),
      current_(list.IndexOf(recordFormat)) {}

void RecordFormatPage::Select(int index) {
  selected_ = index >= 0 && static_cast<std::size_t>(index) < list_.size() ? index : -1;
}

std::string RecordFormatPage::Description(int tvEncodeFormat) const {
  if (!HasSelection()) {
    return {};
  }
  return DescribeRecordFormat(list_.at(static_cast<std::size_t>(selected_)), tvEncodeFormat);
}

RecordFormatPage::Buttons RecordFormatPage::EnabledButtons(bool recording) const {
  Buttons buttons;
  buttons.setAsCurrent = HasSelection() && !recording;
  buttons.add = !list_.IsFull();
  buttons.modify = SelectedIsCustom();
  buttons.remove = SelectedIsCustom();
  return buttons;
}

bool RecordFormatPage::SetAsCurrent(bool recording) {
  if (!EnabledButtons(recording).setAsCurrent) {
    return false;
  }
  MakeFormatCurrent(list_.at(static_cast<std::size_t>(selected_)), recordFormat_,
                    currentFormatKind_);
  current_ = selected_;
  return true;
}

bool RecordFormatPage::Delete() {
  if (!SelectedIsCustom() || !list_.Remove(static_cast<std::size_t>(selected_))) {
    return false;
  }
  // The current entry was removed: look it up again by the setting's name, which finds another
  // format of that name or gives -1.
  if (current_ == selected_) {
    current_ = list_.IndexOf(recordFormat_);
  } else if (current_ > selected_) {
    --current_;
  }
  // Removing the last entry moves the selection to the new last one.
  if (static_cast<std::size_t>(selected_) >= list_.size()) {
    selected_ = static_cast<int>(list_.size()) - 1;
  }
  return true;
}

bool RecordFormatPage::HasSelection() const {
  return selected_ >= 0 && static_cast<std::size_t>(selected_) < list_.size();
}

bool RecordFormatPage::SelectedIsCustom() const {
  return HasSelection() && list_.at(static_cast<std::size_t>(selected_)).FormatKind == kKindCustom;
}

}  // namespace brisk
