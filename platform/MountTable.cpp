/*
 * Parses mountinfo text into MountEntry records and narrows them to local disks. ParseMountInfo
 * splits each line on blanks and finds the "-" that follows the variable optional fields. It
 * decodes the kernel's octal escapes through DecodeMountField. LocalDiskMounts then filters the
 * entries in table order, so which mount wins a tie or hides another depends on that order.
 */
#include "platform/MountTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brisk {
namespace {

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// Read-only images (packages, optical discs) that are no place to record to.
constexpr std::array<std::string_view, 5> kImageTypes = {"squashfs", "erofs", "iso9660", "udf",
                                                         "cramfs"};

// A run of blanks counts as one separator, and leading or trailing blanks give no empty field;
// only ' ' splits, not tabs.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') {
      ++at;
    }
    size_t end = line.find(' ', at);
    if (end == std::string_view::npos) {
      end = line.size();
    }
    if (end > at) {
      fields.push_back(line.substr(at, end - at));
    }
    at = end;
  }
  return fields;
}

}  // namespace

std::string DecodeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // All three digits are needed: a "\04" at the end of a field, or a "\9", is copied unchanged.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      // Three octal digits give 0 to 511, and the char keeps the low eight bits; for "\040" this
      // is (0 << 6) | (4 << 3) | 0 = 32.
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const auto fields = SplitBlanks(text.substr(at, end - at));
    at = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // Six fixed fields must come before the first "-", and type, source and super options after
    // it; a line with a mount point of "-" finds that one at index 4 and is left out.
    if (fields.size() < 6 || dash - fields.begin() < 6 || fields.end() - dash < 3) {
      continue;
    }
    MountEntry entry;
    // The device number stays raw, because LocalDiskMounts only compares it; the path fields are
    // decoded.
    entry.deviceNumber = std::string(fields[2]);
    entry.root = DecodeMountField(fields[3]);
    entry.mountPoint = DecodeMountField(fields[4]);
    entry.fsType = DecodeMountField(dash[1]);
    entry.source = DecodeMountField(dash[2]);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::vector<MountEntry> LocalDiskMounts(const std::vector<MountEntry>& mounts) {
  std::vector<MountEntry> disks;
  for (const MountEntry& mount : mounts) {
    // Sources not under /dev, such as "tmpfs" or a remote share, drop out here, as do the listed
    // image types.
    if (!mount.source.starts_with("/dev/") ||
        std::find(kImageTypes.begin(), kImageTypes.end(), mount.fsType) != kImageTypes.end()) {
      continue;
    }
    // A later mount on the same point hides the earlier one.
    std::erase_if(disks, [&](const MountEntry& d) { return d.mountPoint == mount.mountPoint; });
    // The same device number means the same file system. The mount with the shorter root wins, so
    // root "/" replaces a bind mount of "/srv/a", and on equal lengths the entry kept first stays.
    auto same = std::find_if(disks.begin(), disks.end(), [&](const MountEntry& d) {
      return d.deviceNumber == mount.deviceNumber;
    });
    if (same == disks.end()) {
      disks.push_back(mount);
    } else if (mount.root.size() < same->root.size()) {
      *same = mount;  // a bind mount of a folder gives way to the whole file system
    }
  }
  return disks;
}

}  // namespace brisk
