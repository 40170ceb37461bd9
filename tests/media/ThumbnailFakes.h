#pragma once

// A scripted media detector and helpers for the browser and thumbnail tests.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "components/ComponentInterfaces.h"
#include "graph/MediaGuids.h"
#include "graph/Unknown.h"
#include "media/BrowserDisplay.h"
#include "media/ThumbnailJob.h"
#include "platform/EventLoop.h"
#include "tests/platform/TempDir.h"

namespace brisk::test {

// What every detector made by one factory does.
struct DetectorScript {
  std::vector<Guid> streams{MEDIATYPE_Audio, MEDIATYPE_Video};
  MediaType videoType = MakeVideoType(MEDIASUBTYPE_RGB24, 64, 48, 24, 0, 400000);
  // The write blocks until released, or (when interruptible) until the
  // interrupt says stop.
  bool blockWrite = false;
  std::string blockMatch;  // only writes whose path holds this block
  bool interruptible = true;

  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  bool writing = false;
  int made = 0;
  std::vector<std::string> written;

  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    cv.notify_all();
  }
  bool WaitWriting(int ms) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return writing; });
  }
};

class FakeDetector final : public Unknown, public IMediaDet, public IMediaDetInterrupt {
 public:
  explicit FakeDetector(std::shared_ptr<DetectorScript> script) : script_(std::move(script)) {}
  void* QueryInterface(const Guid& iid) override {
    if (iid == IMediaDet::kIid) {
      return static_cast<IMediaDet*>(this);
    }
    if (iid == IMediaDetInterrupt::kIid && script_->interruptible) {
      return static_cast<IMediaDetInterrupt*>(this);
    }
    return nullptr;
  }
  void SetInterrupt(std::function<bool()> stop) override { stop_ = std::move(stop); }
  HRESULT put_Filename(const std::string& path) override {
    return path.empty() ? E_INVALIDARG : S_OK;
  }
  HRESULT get_OutputStreams(int32_t* count) override {
    *count = static_cast<int32_t>(script_->streams.size());
    return S_OK;
  }
  HRESULT put_CurrentStream(int32_t stream) override {
    current_ = stream;
    return S_OK;
  }
  HRESULT get_CurrentStream(int32_t* stream) override {
    *stream = current_;
    return S_OK;
  }
  HRESULT get_StreamType(Guid* major) override {
    *major = script_->streams[static_cast<size_t>(current_)];
    return S_OK;
  }
  HRESULT get_StreamMediaType(MediaType* type) override {
    *type = script_->videoType;
    return S_OK;
  }
  HRESULT get_StreamLength(double* seconds) override {
    *seconds = 1;
    return S_OK;
  }
  HRESULT get_FrameRate(double* rate) override {
    *rate = 25;
    return S_OK;
  }
  HRESULT GetBitmapBits(double, int32_t*, uint8_t*, int32_t, int32_t) override { return E_NOTIMPL; }
  HRESULT WriteBitmapBits(double seconds, int32_t width, int32_t height,
                          const std::string& path) override {
    std::unique_lock lock(script_->mutex);
    if (script_->blockWrite && path.find(script_->blockMatch) != std::string::npos) {
      script_->writing = true;
      script_->cv.notify_all();
      // Polls the interrupt as FFmpeg does while it reads.
      while (!script_->released && !(stop_ && stop_())) {
        script_->cv.wait_for(lock, std::chrono::milliseconds(2));
      }
      if (!script_->released) {
        return E_ABORT;
      }
    }
    script_->written.push_back(path);
    WriteFile(path, "BM fake " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                        std::to_string(seconds));
    return S_OK;
  }

 private:
  std::shared_ptr<DetectorScript> script_;
  std::function<bool()> stop_;
  int32_t current_ = 0;
};

inline DetectorFactory FakeFactory(std::shared_ptr<DetectorScript> script) {
  return [script]() -> std::shared_ptr<Unknown> {
    {
      std::lock_guard lock(script->mutex);
      ++script->made;
    }
    return std::make_shared<FakeDetector>(script);
  };
}

// Delivers the loop's messages on this thread until done() holds or
// timeoutMs passes; what done() says at the end.
inline bool PumpUntil(EventLoop& loop, const std::function<bool()>& done, int timeoutMs) {
  // Shared with the wake-up, which a posting thread may still be running
  // after it has been taken off the loop.
  struct Signal {
    std::mutex mutex;
    std::condition_variable posted;
    bool any = false;
  };
  auto signal = std::make_shared<Signal>();
  loop.SetWakeup([signal] {
    std::lock_guard lock(signal->mutex);
    signal->any = true;
    signal->posted.notify_all();
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool result = false;
  for (;;) {
    loop.ProcessPending();
    if (done()) {
      result = true;
      break;
    }
    std::unique_lock lock(signal->mutex);
    if (!signal->posted.wait_until(lock, end, [&] { return signal->any; })) {
      break;
    }
    signal->any = false;
  }
  loop.SetWakeup({});
  return result;
}

// Records what the browser asks the front end to draw.
class RecordingDisplay : public BrowserDisplay {
 public:
  void TilesReset(const std::vector<BrowserTile>& tiles) override {
    drawn = tiles;
    ++resets;
  }
  void TileChanged(int index, const BrowserTile& tile) override {
    changed.push_back(index);
    drawn.at(static_cast<size_t>(index)) = tile;
  }
  std::vector<BrowserTile> drawn;
  std::vector<int> changed;
  int resets = 0;
};

}  // namespace brisk::test
