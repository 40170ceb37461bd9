#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "components/ComponentInterfaces.h"
#include "components/PictureConverter.h"
#include "graph/Unknown.h"

struct AVFormatContext;

namespace brisk {

// The media detector: opens a file with libavformat, lists its video and
// audio streams, and decodes a picture of a video stream at a given time
// into a 24-bit packed bitmap or bitmap file (the thumbnail worker's
// first-frame pictures). Video streams report the decoded picture's type:
// RGB24 with an 88-byte video-info block. A stop function given through
// IMediaDetInterrupt is polled while FFmpeg reads, so a slow or stuck file
// can be given up.
class CMediaDetector final : public Unknown, public IMediaDet, public IMediaDetInterrupt {
 public:
  CMediaDetector() = default;
  ~CMediaDetector() override;
  void* QueryInterface(const Guid& iid) override;

  HRESULT put_Filename(const std::string& path) override;
  HRESULT get_OutputStreams(int32_t* count) override;
  HRESULT put_CurrentStream(int32_t stream) override;
  HRESULT get_CurrentStream(int32_t* stream) override;
  HRESULT get_StreamType(Guid* major) override;
  HRESULT get_StreamMediaType(MediaType* type) override;
  HRESULT get_StreamLength(double* seconds) override;
  HRESULT get_FrameRate(double* rate) override;
  HRESULT GetBitmapBits(double seconds, int32_t* size, uint8_t* buffer, int32_t width,
                        int32_t height) override;
  HRESULT WriteBitmapBits(double seconds, int32_t width, int32_t height,
                          const std::string& path) override;
  void SetInterrupt(std::function<bool()> stop) override;

 private:
  // FFmpeg's interrupt callback: non-zero once the stop function says so.
  static int Interrupted(void* self);
  bool StopRequested() const { return stop_ && stop_(); }
  void Close();
  // The packed bitmap of the current video stream's picture at seconds.
  HRESULT Picture(double seconds, int32_t width, int32_t height, std::vector<uint8_t>* packed);

  std::mutex lock_;
  AVFormatContext* format_ = nullptr;
  std::vector<int> streams_;  // demuxer indexes of the video and audio streams
  int current_ = 0;
  PictureConverter converter_;
  std::function<bool()> stop_;
};

}  // namespace brisk
