#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "graph/MediaType.h"
#include "graph/Result.h"
#include "graph/VideoInfo.h"

namespace brisk {

class MediaSample;
// Samples are shared; when the last holder lets go, the sample goes back to
// the allocator it came from.
using SamplePtr = std::shared_ptr<MediaSample>;

// A buffer of media data with its times and marks.
class MediaSample {
 public:
  MediaSample(uint8_t* buffer, int32_t size) : buffer_(buffer), size_(size) {}

  // E_POINTER when out is null.
  HRESULT GetPointer(uint8_t** out) const;
  uint8_t* data() const { return buffer_; }
  int32_t GetSize() const { return size_; }
  int32_t GetActualDataLength() const { return actual_; }
  HRESULT SetActualDataLength(int32_t length);

  // S_OK with both times, VFW_S_NO_STOP_TIME with only a start (the stop is
  // then start + 1), VFW_E_SAMPLE_TIME_NOT_SET without times.
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const;
  // A null start clears both times; a null stop keeps only the start.
  HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop);
  HRESULT GetMediaTime(int64_t* start, int64_t* stop) const;
  HRESULT SetMediaTime(const int64_t* start, const int64_t* stop);

  // S_OK when set, S_FALSE when not.
  HRESULT IsSyncPoint() const { return syncPoint_ ? S_OK : S_FALSE; }
  HRESULT SetSyncPoint(bool on);
  HRESULT IsPreroll() const { return preroll_ ? S_OK : S_FALSE; }
  HRESULT SetPreroll(bool on);
  HRESULT IsDiscontinuity() const { return discontinuity_ ? S_OK : S_FALSE; }
  HRESULT SetDiscontinuity(bool on);

  // A media type attached to mark a format change. S_FALSE when none.
  HRESULT GetMediaType(std::optional<MediaType>* out) const;
  HRESULT SetMediaType(const MediaType* type);

  // Clears times, marks, the attached type and the length (when reused).
  void Reset();

 private:
  uint8_t* buffer_;
  int32_t size_;
  int32_t actual_ = 0;
  bool hasStart_ = false;
  bool hasStop_ = false;
  REFERENCE_TIME start_ = 0;
  REFERENCE_TIME stop_ = 0;
  bool hasMediaTime_ = false;
  int64_t mediaStart_ = 0;
  int64_t mediaStop_ = 0;
  bool syncPoint_ = false;
  bool preroll_ = false;
  bool discontinuity_ = false;
  std::optional<MediaType> mediaType_;
};

}  // namespace brisk
