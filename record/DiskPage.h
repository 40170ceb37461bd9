#pragma once

#include <string>
#include <vector>

#include "app/ProgramSettings.h"
#include "record/DiskMonitor.h"
#include "record/RecordingSession.h"
#include "record/RecordingView.h"

namespace brisk {

// The rules of the settings page "Disk", without its widgets: the disk list
// with its sizes and check marks, the reserved space, the video folder, the
// maximum length and the two choices "Not Enough Space" (Stop / Switch To
// Next Disk) and "Excess Max Length" (Stop / Next File).
class DiskPage {
 public:
  struct Row {
    std::string root;
    std::string freeText;     // "%d MB"
    std::string totalText;    // "%d MB"
    std::string percentText;  // "%d%%"
    bool marked = false;      // chosen for recording ("ValidDisk")

    bool operator==(const Row&) const = default;
  };

  DiskPage(DiskMonitor& monitor, ProgramSettings& settings, RecordingSession& session,
           RecordingView& view);

  // One row per disk of the monitor's list, in its order.
  std::vector<Row> Rows() const;
  // New check marks, one per row. With none marked, string 50 is shown and
  // nothing changes (false). Otherwise "ValidDisk" becomes the marked roots in
  // list order, and when the record folder's disk is no longer among them
  // the recording folder moves to the next marked disk with room.
  bool SetMarks(const std::vector<bool>& marks);
  // A value of 0 or less is ignored (false); otherwise it is kept and the
  // recording disk is watched with it as threshold.
  bool SetReservedSpace(int mb);
  // 0 or less is ignored (false).
  bool SetMaxLength(int minutes);
  // Refused while a recording runs; an empty name is ignored.
  bool SetVideoFolder(const std::string& folder);
  // The radio pairs: "Stop" is true.
  bool noSpaceStop() const { return settings_.noSpaceStop != 0; }
  void SetNoSpaceStop(bool stop) { settings_.noSpaceStop = stop ? 1 : 0; }
  bool maxStop() const { return settings_.maxStop != 0; }
  void SetMaxStop(bool stop) { settings_.maxStop = stop ? 1 : 0; }

 private:
  DiskMonitor& monitor_;
  ProgramSettings& settings_;
  RecordingSession& session_;
  RecordingView& view_;
};

}  // namespace brisk
