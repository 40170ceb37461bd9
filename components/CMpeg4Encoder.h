#pragma once

#include "components/CTransformFilter.h"
#include "components/PictureConverter.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVFrame;

namespace brisk {

// The MPEG-4 compressors of the video compressor category: uncompressed
// pictures in, MPEG-4 (libavcodec's encoder, tagged XVID) or MS MPEG-4 v3
// (tagged MP43) out, one compressed picture per sample with a video-info
// block whose compression is the tag. No B-frames, so pictures leave in
// the order they came.
class CMpeg4Encoder final : public CTransformFilter {
 public:
  CMpeg4Encoder(const Guid& clsid, AVCodecID codec, uint32_t fourcc);
  ~CMpeg4Encoder() override;

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT GetOutputType(int position, MediaType* out) override;
  void OutputBuffers(const MediaType& type, int32_t* count, int32_t* size) override;
  HRESULT StartStreaming() override;
  void StopStreaming() override;
  HRESULT Transform(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;

 private:
  REFERENCE_TIME FrameTime() const;
  HRESULT Drain();
  void Close();

  const AVCodecID codecId_;
  const uint32_t fourcc_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  PictureConverter converter_;
  int64_t lastPts_ = -1;
};

}  // namespace brisk
