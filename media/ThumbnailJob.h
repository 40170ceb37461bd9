#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "graph/Result.h"
#include "graph/Unknown.h"

namespace brisk {

// One thumbnail to make: the video and the bitmap file to write.
struct ThumbnailPaths {
  std::string video;
  std::string thumbnail;
  bool operator==(const ThumbnailPaths&) const = default;
};

// Makes the media detector a job reads the video with (an object that
// answers IMediaDet, and IMediaDetInterrupt when it can be stopped); null
// when none can be made.
using DetectorFactory = std::function<std::shared_ptr<Unknown>()>;

// The media detector of the program's class registry.
DetectorFactory RegistryDetectorFactory();

// Makes one thumbnail on a thread of its own. The thread holds only a shared
// state with the paths, the stop request and the result, so a job that is
// given up can run to its end after its owner stopped waiting for it.
class ThumbnailJob {
 public:
  // The video file is not there, or the job was asked to stop.
  static constexpr HRESULT kNoVideo = S_FALSE;

  // The steps of the job, on the calling thread: 1 when the video is missing;
  // 0 without writing when the thumbnail exists; else the first video stream
  // of the file, read through the detector, gives the picture at 0 s at its
  // full size, written as a 24-bit bitmap file (VFW_E_INVALIDMEDIATYPE when
  // the stream's format is not a video-info block of 88 bytes or more, or
  // there is no video stream). The file appears whole or not at all. stop is
  // asked between the steps (result 1 then) and handed to the detector.
  static HRESULT Make(const ThumbnailPaths& paths, const DetectorFactory& factory,
                      const std::function<bool()>& stop);

  // Starts the thread; done is called on it once the result is set.
  ThumbnailJob(ThumbnailPaths paths, DetectorFactory factory, std::function<void()> done);
  // Asks the job to stop and waits for its thread.
  ~ThumbnailJob();
  ThumbnailJob(const ThumbnailJob&) = delete;
  ThumbnailJob& operator=(const ThumbnailJob&) = delete;

  const ThumbnailPaths& paths() const { return paths_; }
  void RequestStop();
  // True when the job has ended within timeoutMs.
  bool WaitFinished(uint32_t timeoutMs);
  bool finished() const;
  // The result once finished.
  HRESULT result() const;

 private:
  struct State {
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    HRESULT result = E_FAIL;
  };

  ThumbnailPaths paths_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace brisk
