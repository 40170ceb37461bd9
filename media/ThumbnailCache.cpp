/*
 * Chooses the thumbnail cache folder and builds each thumbnail's path from the video's file name.
 */
#include "media/ThumbnailCache.h"

#include <filesystem>
#include <system_error>

namespace brisk {
namespace {

bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Success is judged by the folder being there afterwards, so a folder that already existed
  // counts even if create_directories set an error.
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

std::string PrepareThumbnailFolder(const std::string& dataFolder) {
  if (!dataFolder.empty()) {
    const std::filesystem::path own = std::filesystem::path(dataFolder) / kThumbnailFolderName;
    if (MakeFolder(own)) {
      return own.string();
    }
  }
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    temp = "/tmp";
  }
  const std::filesystem::path fallback = temp / kThumbnailFolderName;
  MakeFolder(fallback);
  return fallback.string();
}

std::string ThumbnailName(const std::string& videoPath) {
  const size_t slash = videoPath.rfind('/');
  const std::string name = slash == std::string::npos ? videoPath : videoPath.substr(slash + 1);
  // A name without a dot is kept whole ("clip" gives "clip.bmp"). A name that starts with a dot
  // gives just ".bmp".
  return name.substr(0, name.find('.')) + ".bmp";
}

std::string ThumbnailPath(const std::string& cacheFolder, const std::string& videoPath) {
  return cacheFolder + "/" + ThumbnailName(videoPath);
}

}  // namespace brisk
