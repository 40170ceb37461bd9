/*
 * Backs the disk settings page. It builds display rows from the monitor's list, writes the user's
 * choices into ProgramSettings, and applies them to the monitor and the recording session.
 */
#include "record/DiskPage.h"

#include <algorithm>

#include "record/RecordStrings.h"

namespace brisk {

DiskPage::DiskPage(DiskMonitor& monitor, ProgramSettings& settings, RecordingSession& session,
                   RecordingView& view)
    : monitor_(monitor), settings_(settings), session_(session), view_(view) {}

std::vector<DiskPage::Row> DiskPage::Rows() const {
  std::vector<int> marked;
  // IndexOfRoot also marks roots that differ only in case, and saved roots that match no disk give
  // -1 and mark nothing.
  for (const std::string& root : settings_.validDisk) {
    marked.push_back(monitor_.IndexOfRoot(root));
  }
  std::vector<Row> rows;
  const auto& disks = monitor_.disks();
  for (size_t i = 0; i < disks.size(); ++i) {
    const DiskInfo& disk = disks[i];
    Row row;
    row.root = disk.root;
    row.freeText = std::to_string(disk.freeMB) + " MB";
    row.totalText = std::to_string(disk.totalMB) + " MB";
    row.percentText = std::to_string(disk.FreePercent()) + "%";
    row.marked = std::find(marked.begin(), marked.end(), static_cast<int>(i)) != marked.end();
    rows.push_back(std::move(row));
  }
  return rows;
}

bool DiskPage::SetMarks(const std::vector<bool>& marks) {
  const auto& disks = monitor_.disks();
  std::vector<std::string> chosen;
  // Marks beyond the number of disks are ignored.
  for (size_t i = 0; i < disks.size() && i < marks.size(); ++i) {
    if (marks[i]) {
      chosen.push_back(disks[i].root);
    }
  }
  if (chosen.empty()) {
    view_.ShowMessage(kStrNoDiskSelected);
    return false;
  }
  settings_.validDisk = chosen;
  const int current = DiskIndexForPath(disks, settings_.recordPath);
  // When the current recording disk is still chosen, nothing else changes and the monitor keeps
  // running.
  if (current >= 0 &&
      std::find(chosen.begin(), chosen.end(), disks[current].root) != chosen.end()) {
    return true;
  }
  // The monitor is stopped and refreshed so that ChooseDisk sees current space and availability;
  // the search starts at the watched disk.
  monitor_.Stop();
  monitor_.Refresh();
  // A negative reserved space counts as 0.
  const int found = monitor_.ChooseDisk(settings_.validDisk, std::max(settings_.reservedSpace, 0),
                                        monitor_.watchedIndex());
  if (found >= 0) {
    // Passing 0 keeps the monitor's current threshold.
    monitor_.WatchRoot(disks[found].root, 0);
    session_.SetRecordPath(JoinPath(disks[found].root, settings_.recordFolder));
  } else {
    view_.ShowMessage(kStrNoEnoughDisk);
  }
  // The recording disk stays watched either way.
  monitor_.Start();
  return true;
}

bool DiskPage::SetReservedSpace(int mb) {
  if (mb <= 0) {
    return false;
  }
  settings_.reservedSpace = mb;
  monitor_.Stop();
  monitor_.WatchIndex(DiskIndexForPath(monitor_.disks(), settings_.recordPath), mb);
  monitor_.Start();
  return true;
}

bool DiskPage::SetMaxLength(int minutes) {
  if (minutes <= 0) {
    return false;
  }
  settings_.maxLength = minutes;
  return true;
}

bool DiskPage::SetVideoFolder(const std::string& folder) {
  // The folder cannot change while a recording runs.
  if (session_.IsRecording() || folder.empty()) {
    return false;
  }
  settings_.recordFolder = folder;
  return true;
}

}  // namespace brisk
