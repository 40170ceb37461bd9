/*
 * Lists the local disks. ListDisks reads the mount table file, keeps the mounts LocalDiskMounts
 * selects and drops those whose mount point is not a folder. It names each disk by the
 * label-folder entry whose link resolves to its source device, falling back to the device path,
 * and fills in the sizes through QuerySpace.
 */
#include "platform/MountDiskSource.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/MountTable.h"
#include "platform/TextFile.h"

namespace brisk {
namespace {

// The names under /dev/disk/by-label carry "\x20" escapes for special characters.
std::string DecodeLabel(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // This needs four characters from i, so a "\x4" cut short at the end of the name is copied as
    // it is; each complete "\xHH" becomes the single byte of that hex value.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace

MountDiskSource::MountDiskSource(std::string mountInfoPath, std::string labelFolder)
    : mountInfoPath_(std::move(mountInfoPath)), labelFolder_(std::move(labelFolder)) {}

std::string MountDiskSource::LabelOf(const std::string& device) const {
  std::error_code error;
  // Both the device and each link target are resolved, so a device path given through another
  // symlink still matches its label entry.
  const auto target = std::filesystem::weakly_canonical(device, error);
  if (error) {
    return {};
  }
  // A missing or unreadable label folder sets error, which ends the loop at once and gives an
  // empty label.
  for (std::filesystem::directory_iterator it(labelFolder_, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code linkError;
    std::filesystem::path link = std::filesystem::read_symlink(it->path(), linkError);
    if (linkError) {
      continue;
    }
    if (link.is_relative()) {
      // A relative link target is taken from the link's own folder, which is how the system
      // resolves it.
      link = it->path().parent_path() / link;
    }
    if (std::filesystem::weakly_canonical(link, linkError) == target && !linkError) {
      return DecodeLabel(it->path().filename().string());
    }
  }
  return {};
}

std::vector<DiskInfo> MountDiskSource::ListDisks() {
  std::string text;
  // A failed read leaves text empty, so the result is simply no disks.
  ReadWholeFile(mountInfoPath_, &text);
  std::vector<DiskInfo> disks;
  for (const MountEntry& mount : LocalDiskMounts(ParseMountInfo(text))) {
    struct stat info {};
    if (::stat(mount.mountPoint.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      continue;  // a file bind-mounted over a file is no disk
    }
    DiskInfo disk;
    disk.root = mount.mountPoint;
    disk.volumeName = LabelOf(mount.source);
    if (disk.volumeName.empty()) {
      disk.volumeName = mount.source;
    }
    disk.fileSystem = mount.fsType;
    // The result is not checked: a disk whose statvfs fails is still listed, with the sizes
    // DiskInfo starts with.
    QuerySpace(disk);
    disks.push_back(std::move(disk));
  }
  return disks;
}

bool MountDiskSource::QuerySpace(DiskInfo& disk) {
  struct statvfs info {};
  if (::statvfs(disk.root.c_str(), &info) != 0) {
    return false;
  }
  // f_frsize is the unit of the block counts; f_bsize is used instead when f_frsize is reported as
  // 0.
  const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  // Shifting right by 20 turns bytes into MiB, rounding down: 1000 blocks of 4096 bytes are
  // 4,096,000 bytes, which gives 3.
  disk.totalMB = (static_cast<uint64_t>(info.f_blocks) * unit) >> 20;
  disk.freeMB = (static_cast<uint64_t>(info.f_bavail) * unit) >> 20;
  return true;
}

}  // namespace brisk
