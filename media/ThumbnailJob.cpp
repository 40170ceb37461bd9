/*
 * Makes one video thumbnail through a media detector. Make checks both files, selects the first
 * video stream, takes the picture size from its video-info block and writes the picture through a
 * temporary file. ThumbnailJob runs Make on its own thread with a stop test that reads the shared
 * State's flag. It then sets the result under the State's mutex, notifies waiters and calls done.
 */
#include "media/ThumbnailJob.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "graph/ClassRegistry.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// The shortest video-info block: rectangles, rates, time and the bitmap
// information header.
constexpr size_t kVideoInfoBytes = 88;

bool Exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// The index of the first video stream, or -1.
int32_t FirstVideoStream(IMediaDet& detector) {
  int32_t streams = 0;
  if (Failed(detector.get_OutputStreams(&streams))) {
    return -1;
  }
  // put_CurrentStream selects the stream that get_StreamType and later get_StreamMediaType report
  // on, so the loop leaves the detector on the video stream it returns. A stream whose selection
  // or type query fails is skipped.
  for (int32_t i = 0; i < streams; ++i) {
    Guid major;
    if (Succeeded(detector.put_CurrentStream(i)) && Succeeded(detector.get_StreamType(&major)) &&
        major == MEDIATYPE_Video) {
      return i;
    }
  }
  return -1;
}

// The picture goes to a fresh file beside the thumbnail and is renamed over
// it once whole, so the browser never shows a half-written bitmap.
HRESULT WritePicture(IMediaDet& detector, int32_t width, int32_t height, const std::string& path) {
  // mkstemp fills in the six X's and creates the file, reserving a unique name in the thumbnail's
  // folder. The descriptor is closed because the detector writes by name.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    return E_FAIL;
  }
  ::close(fd);
  HRESULT hr = detector.WriteBitmapBits(0.0, width, height, temporary);
  // A failed rename counts as a failure, so the temporary is removed below instead of being left
  // beside the thumbnail.
  if (Succeeded(hr) && std::rename(temporary.c_str(), path.c_str()) != 0) {
    hr = E_FAIL;
  }
  if (Failed(hr)) {
    std::remove(temporary.c_str());
  }
  return hr;
}

}  // namespace

DetectorFactory RegistryDetectorFactory() {
  return [] {
    std::shared_ptr<Unknown> detector;
    if (Failed(ClassRegistry::Instance().CreateInstance(CLSID_MediaDet, &detector))) {
      detector.reset();
    }
    return detector;
  };
}

HRESULT ThumbnailJob::Make(const ThumbnailPaths& paths, const DetectorFactory& factory,
                           const std::function<bool()>& stop) {
  if (!Exists(paths.video)) {
    return kNoVideo;
  }
  if (Exists(paths.thumbnail)) {
    return S_OK;
  }
  const std::shared_ptr<Unknown> object = factory ? factory() : nullptr;
  IMediaDet* detector = Query<IMediaDet>(object);
  if (detector == nullptr) {
    return E_NOINTERFACE;
  }
  if (auto* interrupt = Query<IMediaDetInterrupt>(object)) {
    interrupt->SetInterrupt(stop);
  }
  HRESULT hr = detector->put_Filename(paths.video);
  // The stop test comes after put_Filename, so an interrupted open reports kNoVideo rather than
  // the detector's error.
  if (stop()) {
    return kNoVideo;
  }
  if (Failed(hr)) {
    return hr;
  }
  if (FirstVideoStream(*detector) < 0) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  MediaType type;
  hr = detector->get_StreamMediaType(&type);
  if (Failed(hr)) {
    return hr;
  }
  VideoInfoHeader info;
  if (type.formattype != FORMAT_VideoInfo || type.format.size() < kVideoInfoBytes ||
      !type.GetFormat(info) || info.bmiHeader.biWidth <= 0 || info.bmiHeader.biHeight <= 0) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  if (stop()) {
    return kNoVideo;
  }
  hr = WritePicture(*detector, info.bmiHeader.biWidth, info.bmiHeader.biHeight, paths.thumbnail);
  // A stopped job whose write still succeeded keeps S_OK, because the thumbnail is then whole on
  // disk. Only a failure while stopping becomes kNoVideo.
  if (stop() && Failed(hr)) {
    return kNoVideo;
  }
  return hr;
}

ThumbnailJob::ThumbnailJob(ThumbnailPaths paths, DetectorFactory factory,
                           std::function<void()> done)
    : paths_(std::move(paths)), state_(std::make_shared<State>()) {
  auto run = [state = state_, paths = paths_, factory = std::move(factory),
              done = std::move(done)] {
    const HRESULT hr = Make(paths, factory, [&state] { return state->stop.load(); });
    {
      std::lock_guard lock(state->mutex);
      state->result = hr;
      state->finished = true;
    }
    state->ended.notify_all();
    if (done) {
      done();
    }
  };
  try {
    thread_ = std::thread(std::move(run));
  } catch (const std::system_error&) {
    std::lock_guard lock(state_->mutex);
    state_->result = E_OUTOFMEMORY;
    state_->finished = true;
  }
}

ThumbnailJob::~ThumbnailJob() {
  RequestStop();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void ThumbnailJob::RequestStop() {
  state_->stop = true;
}

bool ThumbnailJob::WaitFinished(uint32_t timeoutMs) {
  std::unique_lock lock(state_->mutex);
  return state_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return state_->finished; });
}

bool ThumbnailJob::finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

HRESULT ThumbnailJob::result() const {
  std::lock_guard lock(state_->mutex);
  return state_->result;
}

}  // namespace brisk
