#pragma once

#include <ctime>
#include <string>

namespace brisk {

// A still's file name: local time as "%Y%m%d_%H%M%S_", then "0.bmp" for a
// BMP or the JPEG quality and ".jpg" ("20031218_030307_75.jpg").
std::string SnapshotFileName(std::time_t when, bool bmp, int quality);

// Makes the snapshot folder with every missing level; false when a level
// cannot be made.
bool MakeSnapshotFolder(const std::string& folder);

// The path for a still taken at when in folder, claimed (created empty) so
// that two stills of the same second never share a file: the second gets
// "_2" before the extension, the next "_3", ... Empty when no file can be
// made there.
std::string ClaimSnapshotPath(const std::string& folder, std::time_t when, bool bmp, int quality);

}  // namespace brisk
