/*
 * Turns a path's extension into a numeric file-type code from a fixed table, then groups codes
 * into picture, video and audio ranges.
 */
#include "media/MediaFileKind.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace brisk {

int FileTypeCode(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder name, so "a.b/file" has no extension and gives
  // 0.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return 0;
  }
  std::string ext = path.substr(dot + 1);
  // Lowercased first so "CLIP.MPG" matches "mpg".
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::pair<const char*, int> kCodes[] = {
      {"bmp", 2},  {"jpg", 3},   {"gif", 4},   {"ico", 5},   {"avi", 62},
      {"mpg", 63}, {"wav", 122}, {"mp3", 123}, {"mid", 124}, {"wma", 125},
  };
  for (const auto& [name, code] : kCodes) {
    if (ext == name) {
      return code;
    }
  }
  return 0;
}

FileCategory CategoryOfCode(int code) {
  // The ranges are wider than the table: 5 and 49 are both pictures, and 0 falls in none.
  if (code >= 2 && code <= 49) {
    return FileCategory::kPicture;
  }
  if (code >= 62 && code <= 99) {
    return FileCategory::kVideo;
  }
  if (code >= 122 && code <= 169) {
    return FileCategory::kAudio;
  }
  return FileCategory::kUnknown;
}

FileCategory FileCategoryOf(const std::string& path) {
  return CategoryOfCode(FileTypeCode(path));
}

}  // namespace brisk
