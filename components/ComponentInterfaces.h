#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graph/Guid.h"
#include "graph/MediaType.h"
#include "graph/Result.h"

// Interfaces the outside components answer through QueryInterface, beyond
// the framework's own.
namespace brisk {

// The sample grabber's interface: it keeps a copy of the last sample that
// passed, for stills taken during playback.
class ISampleGrabber {
 public:
  static constexpr Guid kIid = Guid::FromString("{6B652FFF-11FE-4FCE-92AD-0266B5D7C78F}");
  virtual ~ISampleGrabber() = default;
  // After one sample the grabber ends the stream.
  virtual HRESULT SetOneShot(bool oneShot) = 0;
  // The type the input accepts; null fields match anything. Null: anything.
  virtual HRESULT SetMediaType(const MediaType* type) = 0;
  // VFW_E_NOT_CONNECTED while the input is unconnected.
  virtual HRESULT GetConnectedMediaType(MediaType* type) = 0;
  virtual HRESULT SetBufferSamples(bool buffer) = 0;
  // Copies the last sample. A null buffer asks for its size in *size;
  // E_OUTOFMEMORY when *size is too small; VFW_E_WRONG_STATE when buffering
  // is off or no sample has arrived yet.
  virtual HRESULT GetCurrentBuffer(int32_t* size, uint8_t* buffer) = 0;
};

// The still-capture filter's interface. Get and Set take a command:
inline constexpr uint32_t kStillFreeze = 0x601;         // 1537: non-zero keeps the still
inline constexpr uint32_t kStillDevicePresent = 0x602;  // set at creation: capture device found
inline constexpr uint32_t kStillSize = 1543;            // Get: int32 size of the still in bytes
inline constexpr uint32_t kStillBitmap = 1544;          // Get: the still as a packed bitmap

class IStillCapture {
 public:
  static constexpr Guid kIid = Guid::FromString("{B4ABF4A0-01BA-11D4-898C-00A0CC5211EF}");
  virtual ~IStillCapture() = default;
  // Writes the answer to command into buffer, which holds bufferSize bytes;
  // VFW_E_BUFFER_OVERFLOW when it is too small, E_FAIL before any frame.
  virtual HRESULT Get(uint32_t command, void* buffer, uint32_t bufferSize) = 0;
  virtual HRESULT Set(uint32_t command, int32_t value) = 0;
};

// Positioned writes to a file-writing input pin, for multiplexers that go
// back to complete headers. Writes are accepted after the graph stops too,
// until Commit, so a file can be finished when its writer stopped first.
class IFileStream {
 public:
  static constexpr Guid kIid = Guid::FromString("{6C1E3B0A-5D2F-4B7E-9A41-2F0D8B9C7E21}");
  virtual ~IFileStream() = default;
  virtual HRESULT WriteAt(int64_t position, const uint8_t* data, int32_t length) = 0;
  // Closes the file once the writer is stopped.
  virtual HRESULT Commit() = 0;
};

// One decoded picture handed to a front end: 32-bit pixels (blue, green,
// red, unused), top row first.
struct VideoFrame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  const uint8_t* pixels = nullptr;
  int64_t startTime = 0;  // stream time, 100-ns units
};

// Where a video renderer shows its pictures: the Qt front end supplies one;
// without it the renderer only keeps the last frame offscreen.
class IVideoSurface {
 public:
  virtual ~IVideoSurface() = default;
  // Called on the streaming thread; the frame is valid during the call.
  virtual void ShowFrame(const VideoFrame& frame) = 0;
  // The window settings changed (owner, position, visibility).
  virtual void WindowChanged(uintptr_t owner, int32_t left, int32_t top, int32_t width,
                             int32_t height, bool visible) = 0;
};

class IVideoSurfaceHost {
 public:
  static constexpr Guid kIid = Guid::FromString("{6C1E3B0A-5D2F-4B7E-9A41-2F0D8B9C7E20}");
  virtual ~IVideoSurfaceHost() = default;
  virtual HRESULT SetSurface(std::shared_ptr<IVideoSurface> surface) = 0;
};

// The media detector: streams of a file, their types and a picture of a
// video stream as a bitmap file.
class IMediaDet {
 public:
  static constexpr Guid kIid = Guid::FromString("{65BD0710-24D2-4FF7-9324-ED2E5D3ABAFA}");
  virtual ~IMediaDet() = default;
  virtual HRESULT put_Filename(const std::string& path) = 0;
  virtual HRESULT get_OutputStreams(int32_t* count) = 0;
  virtual HRESULT put_CurrentStream(int32_t stream) = 0;
  virtual HRESULT get_CurrentStream(int32_t* stream) = 0;
  virtual HRESULT get_StreamType(Guid* major) = 0;
  // Video streams give their decoded picture: RGB24 with a video-info block.
  virtual HRESULT get_StreamMediaType(MediaType* type) = 0;
  virtual HRESULT get_StreamLength(double* seconds) = 0;
  virtual HRESULT get_FrameRate(double* rate) = 0;
  // The packed bitmap (24-bit) of the picture at seconds, scaled to the
  // size; a null buffer asks for the size.
  virtual HRESULT GetBitmapBits(double seconds, int32_t* size, uint8_t* buffer, int32_t width,
                                int32_t height) = 0;
  // The same picture as a bitmap file.
  virtual HRESULT WriteBitmapBits(double seconds, int32_t width, int32_t height,
                                  const std::string& path) = 0;
};

// Lets the caller give up a detection that takes too long: stop is polled
// (from the calling thread) while the file is read, and once it answers true
// the call under way fails with E_ABORT. An empty function never stops.
class IMediaDetInterrupt {
 public:
  static constexpr Guid kIid = Guid::FromString("{65BD0712-24D2-4FF7-9324-ED2E5D3ABAFA}");
  virtual ~IMediaDetInterrupt() = default;
  virtual void SetInterrupt(std::function<bool()> stop) = 0;
};

}  // namespace brisk
