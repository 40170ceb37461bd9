/*
 * Finds the disk that holds a path by comparing normalized paths element by element. It keeps the
 * matching root with the most non-empty elements, so a mount nested inside another wins over its
 * parent.
 */
#include "platform/DiskSource.h"

#include <filesystem>

namespace brisk {
namespace {

// True when folder is path itself or one of its parents.
bool Contains(const std::filesystem::path& folder, const std::filesystem::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) {  // the empty last element of "/a/b/"
      continue;
    }
    if (p == path.end() || *f != *p) {
      return false;
    }
  }
  return true;
}

}  // namespace

int DiskIndexForPath(const std::vector<DiskInfo>& disks, const std::string& path) {
  const std::filesystem::path target = std::filesystem::path(path).lexically_normal();
  if (!target.is_absolute()) {
    return -1;
  }
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < disks.size(); ++i) {
    const std::filesystem::path root = std::filesystem::path(disks[i].root).lexically_normal();
    if (!root.is_absolute() || !Contains(root, target)) {
      continue;
    }
    size_t length = 0;
    // Counts the non-empty elements, so "/" counts 1 and "/media/video" counts 3; for
    // "/media/video/rec.ts" the second disk wins.
    for (const auto& part : root) {
      length += part.empty() ? 0 : 1;
    }
    // On a tie the earlier disk stays, because only a strictly longer root replaces best.
    if (best < 0 || length > bestLength) {
      best = static_cast<int>(i);
      bestLength = length;
    }
  }
  return best;
}

}  // namespace brisk
