#pragma once

#include <cstdint>
#include <string>

#include "graph/Interfaces.h"
#include "graph/Result.h"
#include "graph/VideoInfo.h"

namespace brisk {

// Where the played video shows: the view's video area (the window's owner),
// the view that gets its mouse and keyboard messages, and the area's client
// rectangle.
struct VideoArea {
  WindowHandle owner = 0;
  WindowHandle drain = 0;
  Rect32 rect;
};

// What the play commands ask of the player; Player is the real one, tests
// put a script in its place. Positions and durations are in 100-ns units.
class PlaybackEngine {
 public:
  virtual ~PlaybackEngine() = default;

  virtual HRESULT Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Seek(int64_t position) = 0;
  virtual int64_t GetDuration() = 0;
  virtual int64_t GetPosition() = 0;
  virtual HRESULT SetTrick(double rate, bool backward) = 0;
  virtual HRESULT Step(bool backward) = 0;
  // 0 on success.
  virtual HRESULT Snapshot(const std::string& path, bool bmp, int quality) = 0;

  // Puts the video window in the area, hidden until ShowVideo.
  virtual HRESULT AttachVideo(const VideoArea& area) = 0;
  virtual HRESULT ShowVideo(bool visible) = 0;
  // The next graph event, without waiting; false when none is queued.
  virtual bool NextEvent(int32_t* code) = 0;
};

}  // namespace brisk
