#pragma once

#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "components/ComponentInterfaces.h"
#include "graph/BaseFilter.h"

struct AVFormatContext;
struct AVIOContext;

namespace brisk {

class CAviMuxInput;
class CAviMuxOutput;

// "AVI Mux": interleaves its inputs into an AVI file with libavformat. A
// free input "Input NN" appears whenever the last one is taken. The file
// goes to "AVI Out": as positioned writes when the writer downstream takes
// them (so the headers are completed at the end), otherwise as samples
// whose media time is their byte position. The file is finished when every
// input ended, or when the graph stops.
class CAviMux final : public BaseFilter {
 public:
  CAviMux();
  ~CAviMux() override;

  int GetPinCount() override;
  Pin* GetPin(int n) override;
  HRESULT Pause() override;
  HRESULT Stop() override;

  // --- used by the pins ---
  void AddFreeInput();
  HRESULT Receive(CAviMuxInput* input, const MediaSample& sample);
  void EndOfStream(CAviMuxInput* input);

 private:
  struct Track {
    CAviMuxInput* input = nullptr;
    int stream = -1;
    bool video = false;
    AVRational timeBase{1, 1};
    REFERENCE_TIME frameTime = 0;
    int blockAlign = 1;
    bool pcm = false;
    int64_t next = 0;
    bool ended = false;
  };

  HRESULT Start();
  // Writes the index and the completed headers; false when nothing ran.
  bool Finish();
  void Discard();
  Track* TrackOf(CAviMuxInput* input);
  static int Write(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  int WriteOut(const uint8_t* data, int size);

  std::unique_ptr<CAviMuxOutput> output_;
  std::vector<std::unique_ptr<CAviMuxInput>> inputs_;

  std::mutex muxLock_;
  AVFormatContext* muxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  IFileStream* stream_ = nullptr;
  int64_t position_ = 0;
  int64_t size_ = 0;
  bool failed_ = false;
  std::vector<Track> tracks_;
};

}  // namespace brisk
