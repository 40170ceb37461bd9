#pragma once

#include <cstdint>
#include <string>

#include "record/RecordFormatList.h"

namespace brisk {

// The rules of the settings page "RecordFormat", without its widgets: the
// list of formats with the current one marked, the selected format's
// description, and what its buttons may do. "&Add" and "&Modify" open a
// RecordFormatEditor; after it stored a format, Select(storedIndex()).
class RecordFormatPage {
 public:
  struct Buttons {
    bool setAsCurrent = false;
    bool add = false;
    bool modify = false;
    bool remove = false;  // "&Delete"

    bool operator==(const Buttons&) const = default;
  };

  // recordFormat is the "Record Format" setting and currentFormatKind the
  // view's current kind; "Set as &Current" changes both.
  RecordFormatPage(RecordFormatList& list, std::string& recordFormat, int32_t& currentFormatKind);

  // The selected entry, -1 for none.
  int selected() const { return selected_; }
  void Select(int index);  // an index outside the list selects none
  // The entry marked current: the one last set as current, else the first
  // format named by "Record Format"; -1 for none.
  int currentIndex() const { return current_; }

  // The description of the selected format, empty without a selection.
  std::string Description(int tvEncodeFormat) const;
  // "&Modify" and "&Delete" only for a custom format; "Set as &Current" for
  // any selected format while no recording runs; "&Add" while the list holds
  // fewer than 20 formats.
  Buttons EnabledButtons(bool recording) const;

  // Makes the selected format current; false when that is not allowed now.
  bool SetAsCurrent(bool recording);
  // Removes the selected custom format. The selection stays at the same place
  // (or on the last entry); false when the selection is not a custom format.
  bool Delete();

 private:
  bool HasSelection() const;
  bool SelectedIsCustom() const;

  RecordFormatList& list_;
  std::string& recordFormat_;
  int32_t& currentFormatKind_;
  int selected_ = -1;
  int current_ = -1;
};

}  // namespace brisk
