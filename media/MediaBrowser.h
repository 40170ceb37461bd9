#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/BrowserDisplay.h"
#include "media/ThumbnailQueue.h"
#include "platform/EventLoop.h"

namespace brisk {

// The media browser's list: the tiles of one folder's videos or pictures.
// A video's tile shows its thumbnail from the cache folder when there is
// one; the others show the default tile while the thumbnail queue makes
// them, and are drawn again as the queue's notifications arrive. The list
// is a target of its own on the loop and handles ThumbnailQueue::kMessage
// there; the display hears of every change. Calls come from the loop's
// thread.
class MediaBrowser {
 public:
  // cacheFolder as PrepareThumbnailFolder gives it.
  MediaBrowser(EventLoop& loop, BrowserDisplay& display, std::string cacheFolder,
               DetectorFactory factory = RegistryDetectorFactory(), ThumbnailTiming timing = {},
               ThumbnailQueue::Observer observer = {});
  // The queue first (its threads are joined), then the list's target.
  ~MediaBrowser();
  MediaBrowser(const MediaBrowser&) = delete;
  MediaBrowser& operator=(const MediaBrowser&) = delete;

  // Lists the folder's video files (filter: a video extension, or empty for
  // all) and queues the missing thumbnails. False, and the list stays as it
  // was, when folder is not an existing directory.
  bool ShowVideos(const std::string& folder, const std::string& filter);
  // Lists the folder's picture files, each drawn from itself.
  bool ShowPictures(const std::string& folder, const std::string& filter);

  // The handler of the queue's notification: the tiles whose thumbnails
  // have appeared take them and are drawn again. Their indexes.
  std::vector<int> OnThumbnailMessage(HRESULT result);

  const std::vector<BrowserTile>& tiles() const { return tiles_; }
  const std::string& folder() const { return folder_; }
  const std::string& cacheFolder() const { return cacheFolder_; }
  // Thumbnails shown by the tiles of this listing, in the order they came.
  const std::vector<std::string>& loadedThumbnails() const { return loaded_; }
  // Null until the first listing that needed a thumbnail.
  ThumbnailQueue* queue() const { return queue_.get(); }
  TargetId target() const { return target_; }

 private:
  void Clear(const std::string& folder);
  std::string PathOf(const std::string& name) const;

  EventLoop& loop_;
  BrowserDisplay& display_;
  const std::string cacheFolder_;
  const DetectorFactory factory_;
  const ThumbnailTiming timing_;
  const ThumbnailQueue::Observer observer_;
  TargetId target_ = 0;

  std::string folder_;
  std::vector<BrowserTile> tiles_;
  std::vector<std::string> thumbnails_;  // per tile: its thumbnail path (videos)
  std::vector<std::string> loaded_;
  std::unique_ptr<ThumbnailQueue> queue_;
};

}  // namespace brisk
