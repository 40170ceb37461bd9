/*
 * Maps bare extensions onto the picture and video categories of MediaFileKind, and cuts file names
 * into the pieces the browser shows: an extension, a tile label and a comparison that ignores
 * case.
 */
#include "media/MediaExtensions.h"

#include <cctype>

#include "media/MediaFileKind.h"

namespace brisk {
namespace {

// Reuses the path-based lookup by building a dummy name, so "MPG" becomes "x.MPG" and gets the
// video code.
FileCategory CategoryOfExtension(std::string_view extension) {
  extension = StripLeadingDot(extension);
  // Only a bare extension counts: "a.mpg" or "x/mpg" is none.
  if (extension.empty() || extension.find_first_of("./") != std::string_view::npos) {
    return FileCategory::kUnknown;
  }
  return FileCategoryOf("x." + std::string(extension));
}

}  // namespace

std::string_view StripLeadingDot(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') {
    extension.remove_prefix(1);
  }
  return extension;
}

bool IsPictureExtension(std::string_view extension) {
  return CategoryOfExtension(extension) == FileCategory::kPicture;
}

bool IsVideoExtension(std::string_view extension) {
  return CategoryOfExtension(extension) == FileCategory::kVideo;
}

std::string ExtensionOf(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  // "a.b.mpg" gives "mpg"; the dot itself is left out.
  return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

std::string TileLabel(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/v/clip.part.mpg" becomes "clip.part", since only the last dot is cut.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    name.resize(dot);
  }
  return name;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace brisk
