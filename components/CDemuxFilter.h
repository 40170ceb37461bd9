#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "graph/BaseFilter.h"
#include "graph/Interfaces.h"

struct AVFormatContext;
struct AVInputFormat;
struct AVPacket;

namespace brisk {

class AsyncReaderIo;
class CDemuxInputPin;
class CDemuxOutputPin;

// What tells one splitter class from another: its class id and the stream
// subtypes its input takes (empty: any stream libavformat can read).
struct DemuxProfile {
  Guid clsid;
  std::vector<Guid> subtypes;
};

// A splitter: pulls a container through "Input", demultiplexes it with
// libavformat and delivers the first video stream on "Video" and the first
// audio stream on "Audio", one packet per sample, times in stream time of
// the current segment. On a file it seeks (media time and frames); on a
// live stream it reads on until stopped, having found its streams from the
// stream header the source offers to SyncRead.
class CDemuxFilter final : public BaseFilter, public IMediaSeeking {
 public:
  explicit CDemuxFilter(DemuxProfile profile);
  ~CDemuxFilter() override;
  void* QueryInterface(const Guid& iid) override;

  int GetPinCount() override;
  Pin* GetPin(int n) override;

  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;

  // --- IMediaSeeking ---
  HRESULT GetCapabilities(uint32_t* caps) override;
  HRESULT IsFormatSupported(const Guid& format) override;
  HRESULT GetTimeFormat(Guid* format) override;
  HRESULT SetTimeFormat(const Guid& format) override;
  HRESULT GetDuration(int64_t* duration) override;
  HRESULT GetStopPosition(int64_t* stop) override;
  HRESULT GetCurrentPosition(int64_t* current) override;
  HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                       uint32_t stopFlags) override;
  HRESULT GetRate(double* rate) override;
  HRESULT SetRate(double rate) override;

  // --- used by the input pin ---
  HRESULT CheckInputType(const MediaType& mt) const;
  HRESULT OnInputConnected(IAsyncReader* reader, bool live);
  void OnInputDisconnected();

 private:
  struct Stream {
    int index = -1;  // in the demuxer; -1 until a live stream maps it
    bool video = false;
    AVRational timeBase{1, 1};
    CDemuxOutputPin* pin = nullptr;
    bool ended = false;
  };

  HRESULT OpenFile(IAsyncReader* reader);
  HRESULT ProbeLive(IAsyncReader* reader);
  HRESULT AddPins(AVFormatContext* context);
  void CloseContext();
  void StartThread();
  void StopThread(bool flush);
  void AbortThreads();
  void JoinThreads();
  void StreamMain();
  bool OpenLive();
  void SeekToSegment();
  Stream* StreamFor(int index);
  // false when delivery must end.
  bool DeliverPacket(Stream& stream, const AVPacket* packet);
  REFERENCE_TIME PacketTime(const Stream& stream, int64_t ts);
  void EndAllStreams();
  int64_t ToFormat(REFERENCE_TIME time) const;
  REFERENCE_TIME FromFormat(int64_t value) const;
  REFERENCE_TIME DurationTime() const;

  const DemuxProfile profile_;
  std::unique_ptr<CDemuxInputPin> input_;
  std::vector<std::unique_ptr<CDemuxOutputPin>> pins_;     // visible pins
  std::vector<std::unique_ptr<CDemuxOutputPin>> retired_;  // kept until we die
  std::vector<Stream> streams_;

  // Demuxer state, touched by the streaming thread while it runs and by
  // the application thread only while it does not.
  std::unique_ptr<AsyncReaderIo> io_;
  AVFormatContext* context_ = nullptr;
  const AVInputFormat* liveFormat_ = nullptr;
  IAsyncReader* reader_ = nullptr;
  bool live_ = false;
  bool readSinceOpen_ = false;
  bool haveLiveBase_ = false;
  REFERENCE_TIME liveBase_ = 0;
  REFERENCE_TIME liveLast_ = 0;
  REFERENCE_TIME fileStart_ = 0;

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex seekLock_;
  REFERENCE_TIME duration_ = 0;
  AVRational frameRate_{0, 1};
  std::atomic<REFERENCE_TIME> segStart_{0};
  std::atomic<REFERENCE_TIME> segStop_{0};  // 0: to the end
  std::atomic<REFERENCE_TIME> pausedAt_{0};
  std::atomic<bool> discontinuity_{true};
  Guid timeFormat_;
};

}  // namespace brisk
