#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brisk {

// One line of /proc/self/mountinfo, with its escapes decoded.
struct MountEntry {
  std::string deviceNumber;  // "major:minor" of the file system
  std::string root;          // the folder of the file system that is mounted
  std::string mountPoint;
  std::string fsType;
  std::string source;  // the device, e.g. "/dev/sda1"
};

// Reads the mount table text; lines that do not have the table's shape are
// left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Decodes the octal escapes the kernel writes for blanks and other special
// characters ("\040" is a blank); anything else stays as it is.
std::string DecodeMountField(std::string_view field);

// The mounts that are local disks: file systems on a block device under
// /dev, not read-only image formats; each file system once (its mount of the
// widest folder, the first of equals), and a mount point once (the mount on
// top, which is the one that is seen).
std::vector<MountEntry> LocalDiskMounts(const std::vector<MountEntry>& mounts);

}  // namespace brisk
