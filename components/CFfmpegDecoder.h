#pragma once

#include <memory>
#include <vector>

#include "components/AudioConverter.h"
#include "components/CTransformFilter.h"
#include "components/CodecMediaTypes.h"
#include "components/PictureConverter.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace brisk {

// What tells one decoder class from another: class id, pin names and the
// input subtypes it takes. A generic decoder takes every compressed type
// libavcodec can decode (and PCM that is not 8 or 16 bits).
struct DecoderProfile {
  Guid clsid;
  Guid major;  // MEDIATYPE_Video or MEDIATYPE_Audio (any for a generic one)
  const char* inputName = "Input";
  const char* outputName = "Output";
  std::vector<Guid> subtypes;
  bool generic = false;
};

// A decoder over libavcodec. Video comes out as YUY2 or RGB32 pictures of
// the input's size with a video-info block; audio as 16-bit PCM, at most
// stereo. Pictures and sound before the segment start (after a seek) are
// decoded but not delivered. Data it cannot decode is skipped.
class CFfmpegDecoder final : public CTransformFilter {
 public:
  explicit CFfmpegDecoder(DecoderProfile profile);
  ~CFfmpegDecoder() override;

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT GetOutputType(int position, MediaType* out) override;
  HRESULT CheckOutputType(const MediaType& mt) override;
  void OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) override;
  HRESULT OnInputConnected(const MediaType& mt) override;
  void OnInputDisconnected() override;
  void StopStreaming() override;
  HRESULT Transform(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;
  void OnEndFlush() override;

  // Pictures or sound blocks delivered since the filter was made.
  int64_t delivered() const { return delivered_; }

 private:
  bool OpenCodec(const CodecInfo& info);
  void CloseCodec();
  HRESULT SendPacket(AVPacket* packet);
  HRESULT DrainFrames();
  HRESULT DeliverPicture(const AVFrame* frame);
  HRESULT DeliverSound(const AVFrame* frame);
  void Restart();

  const DecoderProfile profile_;
  CodecInfo info_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  PictureConverter pictures_;
  std::unique_ptr<AudioConverter> sound_;
  std::vector<uint8_t> pcm_;
  int outChannels_ = 2;
  bool haveNext_ = false;
  REFERENCE_TIME next_ = 0;  // where the next output starts when it has no time
  std::atomic<int64_t> delivered_{0};
};

}  // namespace brisk
