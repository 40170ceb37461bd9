/*
 * Keeps one folder's tile list for the browser and fills it from the folder listings. ShowVideos
 * and ShowPictures each rebuild tiles_ and thumbnails_ side by side, index for index, and hand the
 * whole list to the display. Video tiles whose cached thumbnail file is missing are queued on a
 * ThumbnailQueue that is made on first need and kept across listings. The queue's notifications
 * reach the loop target registered in the constructor, which calls OnThumbnailMessage to fill in
 * the finished tiles.
 */
#include "media/MediaBrowser.h"

#include <filesystem>
#include <system_error>

#include "media/FolderListing.h"
#include "media/MediaExtensions.h"
#include "media/ThumbnailCache.h"

namespace brisk {
namespace {

// Any error from the filesystem query counts as absent.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

MediaBrowser::MediaBrowser(EventLoop& loop, BrowserDisplay& display, std::string cacheFolder,
                           DetectorFactory factory, ThumbnailTiming timing,
                           ThumbnailQueue::Observer observer)
    : loop_(loop),
      display_(display),
      cacheFolder_(std::move(cacheFolder)),
      factory_(std::move(factory)),
      timing_(timing),
      observer_(std::move(observer)) {
  // The lambda captures this, so the target must be removed before the object goes, which the
  // destructor does.
  target_ = loop_.AddTarget([this](const Message& message) {
    if (message.message == ThumbnailQueue::kMessage) {
      OnThumbnailMessage(static_cast<HRESULT>(message.lparam));
    }
  });
}

MediaBrowser::~MediaBrowser() {
  // The queue was built with target_, so it is destroyed while that target is still registered.
  queue_.reset();
  loop_.RemoveTarget(target_);
}

void MediaBrowser::Clear(const std::string& folder) {
  // Trimming lets PathOf put exactly one "/" between folder and name.
  folder_ = TrimFolder(folder);
  tiles_.clear();
  thumbnails_.clear();
  loaded_.clear();
}

std::string MediaBrowser::PathOf(const std::string& name) const {
  // The root stays "/" after trimming, so "/" and "a.mpg" give "/a.mpg", while "/v" gives
  // "/v/a.mpg".
  return folder_ == "/" ? folder_ + name : folder_ + "/" + name;
}

bool MediaBrowser::ShowVideos(const std::string& folder, const std::string& filter) {
  std::vector<std::string> names;
  if (!ListVideoFiles(folder, filter, &names)) {
    return false;
  }
  // The list is cleared only after the listing succeeded, so a failed call leaves the old list in
  // place.
  Clear(folder);
  std::vector<ThumbnailPaths> jobs;
  for (const std::string& name : names) {
    BrowserTile tile;
    tile.file = PathOf(name);
    tile.label = TileLabel(name);
    tile.video = true;
    std::string thumbnail = ThumbnailPath(cacheFolder_, tile.file);
    if (Exists(thumbnail)) {
      tile.picture = thumbnail;
      loaded_.push_back(thumbnail);
    } else {
      // Without a cached thumbnail the tile keeps the default picture, and the pair goes to the
      // queue.
      jobs.push_back({tile.file, thumbnail});
    }
    tiles_.push_back(std::move(tile));
    // Stored for every video tile, made or not, so OnThumbnailMessage can match finished jobs by
    // path at the same index.
    thumbnails_.push_back(std::move(thumbnail));
  }
  display_.TilesReset(tiles_);
  if (!jobs.empty()) {
    // Made lazily: a listing whose thumbnails all exist never creates it.
    if (!queue_) {
      queue_ = std::make_unique<ThumbnailQueue>(loop_, target_, factory_, timing_, observer_);
    }
    queue_->AddBatch(jobs);
  }
  return true;
}

bool MediaBrowser::ShowPictures(const std::string& folder, const std::string& filter) {
  std::vector<std::string> names;
  if (!ListPictureFiles(folder, filter, &names)) {
    return false;
  }
  Clear(folder);
  for (const std::string& name : names) {
    BrowserTile tile;
    tile.file = PathOf(name);
    tile.label = TileLabel(name);
    tile.picture = tile.file;
    tiles_.push_back(std::move(tile));
    // An empty entry keeps thumbnails_ aligned with tiles_; picture tiles are skipped in
    // OnThumbnailMessage, so it never matches.
    thumbnails_.emplace_back();
  }
  display_.TilesReset(tiles_);
  return true;
}

std::vector<int> MediaBrowser::OnThumbnailMessage(HRESULT /*result*/) {
  std::vector<int> changed;
  if (!queue_) {
    return changed;
  }
  // Every finished job is taken; those of another listing find no tile.
  ThumbnailPaths done;
  // The queue is drained completely on each notification. A job matches only a video tile that has
  // no picture yet and whose stored path equals the job's, and only if the file exists, so a job
  // that left no file keeps the default tile.
  while (queue_->TakeFinished(&done)) {
    for (size_t i = 0; i < tiles_.size(); ++i) {
      BrowserTile& tile = tiles_[i];
      if (!tile.video || !tile.picture.empty() || thumbnails_[i] != done.thumbnail ||
          !Exists(done.thumbnail)) {
        continue;
      }
      tile.picture = done.thumbnail;
      loaded_.push_back(done.thumbnail);
      changed.push_back(static_cast<int>(i));
      display_.TileChanged(static_cast<int>(i), tile);
    }
  }
  return changed;
}

}  // namespace brisk
