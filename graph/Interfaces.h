#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/Allocator.h"
#include "graph/Guid.h"
#include "graph/MediaSample.h"
#include "graph/MediaType.h"
#include "graph/Result.h"
#include "graph/VideoInfo.h"

// The interfaces that framework objects answer through QueryInterface. Each
// is a plain abstract class with its identifier in kIid.
namespace brisk {

// An opaque window handle of the front end (0 is none).
using WindowHandle = uintptr_t;

// The push transport of an input pin.
class IMemInputPin {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A8689D-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IMemInputPin() = default;
  virtual HRESULT GetAllocator(std::shared_ptr<Allocator>* out) = 0;
  virtual HRESULT NotifyAllocator(std::shared_ptr<Allocator> allocator, bool readOnly) = 0;
  virtual HRESULT GetAllocatorRequirements(AllocatorProperties* props) = 0;
  virtual HRESULT Receive(const SamplePtr& sample) = 0;
  virtual HRESULT ReceiveCanBlock() = 0;
};

// The pull transport: an output pin that reads like a file.
class IAsyncReader {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A868AA-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IAsyncReader() = default;
  virtual HRESULT RequestAllocator(std::shared_ptr<Allocator> preferred, AllocatorProperties* props,
                                   std::shared_ptr<Allocator>* actual) = 0;
  virtual HRESULT Request(const SamplePtr& sample, uintptr_t user) = 0;
  virtual HRESULT WaitForNext(uint32_t timeoutMs, SamplePtr* sample, uintptr_t* user) = 0;
  virtual HRESULT SyncReadAligned(const SamplePtr& sample) = 0;
  virtual HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) = 0;
  virtual HRESULT Length(int64_t* total, int64_t* available) = 0;
  virtual HRESULT BeginFlush() = 0;
  virtual HRESULT EndFlush() = 0;
};

// A reference clock in 100-ns units.
class IReferenceClock {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A86897-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IReferenceClock() = default;
  virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
};

// Vendor property sets of a capture driver.
inline constexpr uint32_t KSPROPERTY_SUPPORT_GET = 1;
inline constexpr uint32_t KSPROPERTY_SUPPORT_SET = 2;

class IKsPropertySet {
 public:
  static constexpr Guid kIid = Guid::FromString("{31EFAC30-515C-11D0-A9AA-00AA0061BE93}");
  virtual ~IKsPropertySet() = default;
  virtual HRESULT Set(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
                      const void* data, uint32_t dataLength) = 0;
  virtual HRESULT Get(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
                      void* data, uint32_t dataLength, uint32_t* returned) = 0;
  virtual HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support) = 0;
};

// Positioning flags of IMediaSeeking::SetPositions.
inline constexpr uint32_t AM_SEEKING_NoPositioning = 0;
inline constexpr uint32_t AM_SEEKING_AbsolutePositioning = 1;
inline constexpr uint32_t AM_SEEKING_RelativePositioning = 2;
inline constexpr uint32_t AM_SEEKING_PositioningBitsMask = 3;
// Capability bits.
inline constexpr uint32_t AM_SEEKING_CanSeekAbsolute = 0x1;
inline constexpr uint32_t AM_SEEKING_CanSeekForwards = 0x2;
inline constexpr uint32_t AM_SEEKING_CanSeekBackwards = 0x4;
inline constexpr uint32_t AM_SEEKING_CanGetCurrentPos = 0x8;
inline constexpr uint32_t AM_SEEKING_CanGetStopPos = 0x10;
inline constexpr uint32_t AM_SEEKING_CanGetDuration = 0x20;

class IMediaSeeking {
 public:
  static constexpr Guid kIid = Guid::FromString("{36B73880-C2C8-11CF-8B46-00805F6CEF60}");
  virtual ~IMediaSeeking() = default;
  virtual HRESULT GetCapabilities(uint32_t* caps) = 0;
  virtual HRESULT IsFormatSupported(const Guid& format) = 0;
  virtual HRESULT GetTimeFormat(Guid* format) = 0;
  virtual HRESULT SetTimeFormat(const Guid& format) = 0;
  virtual HRESULT GetDuration(int64_t* duration) = 0;
  virtual HRESULT GetStopPosition(int64_t* stop) = 0;
  virtual HRESULT GetCurrentPosition(int64_t* current) = 0;
  virtual HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                               uint32_t stopFlags) = 0;
  virtual HRESULT GetRate(double* rate) = 0;
  virtual HRESULT SetRate(double rate) = 0;
};

// The window a video renderer shows its picture in.
class IVideoWindow {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A868B4-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IVideoWindow() = default;
  virtual HRESULT put_Owner(WindowHandle owner) = 0;
  virtual HRESULT get_Owner(WindowHandle* owner) = 0;
  virtual HRESULT put_WindowStyle(uint32_t style) = 0;
  virtual HRESULT get_WindowStyle(uint32_t* style) = 0;
  virtual HRESULT put_MessageDrain(WindowHandle drain) = 0;
  virtual HRESULT put_Visible(bool visible) = 0;
  virtual HRESULT get_Visible(bool* visible) = 0;
  virtual HRESULT SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
  virtual HRESULT GetWindowPosition(int32_t* left, int32_t* top, int32_t* width,
                                    int32_t* height) = 0;
};

// Sizes and the current picture of a video renderer.
class IBasicVideo {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A868B5-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IBasicVideo() = default;
  virtual HRESULT get_SourceWidth(int32_t* width) = 0;
  virtual HRESULT get_SourceHeight(int32_t* height) = 0;
  virtual HRESULT get_DestinationWidth(int32_t* width) = 0;
  virtual HRESULT get_DestinationHeight(int32_t* height) = 0;
  virtual HRESULT SetDestinationPosition(int32_t left, int32_t top, int32_t width,
                                         int32_t height) = 0;
  // The current picture as a packed bitmap; a null buffer asks for the size.
  virtual HRESULT GetCurrentImage(int32_t* size, uint8_t* buffer) = 0;
};

// A filter that writes a file.
class IFileSinkFilter {
 public:
  static constexpr Guid kIid = Guid::FromString("{A2104830-7C70-11CF-8BCE-00AA00A3F1A6}");
  virtual ~IFileSinkFilter() = default;
  virtual HRESULT SetFileName(const std::string& path, const MediaType* type) = 0;
  virtual HRESULT GetCurFile(std::string* path, MediaType* type) = 0;
};

// A filter that reads a file.
class IFileSourceFilter {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A868A6-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IFileSourceFilter() = default;
  virtual HRESULT Load(const std::string& path, const MediaType* type) = 0;
  virtual HRESULT GetCurFile(std::string* path, MediaType* type) = 0;
};

// Start and stop of a pin's stream at reference times.
class IAMStreamControl {
 public:
  static constexpr Guid kIid = Guid::FromString("{36B73881-C2C8-11CF-8B46-00805F6CEF60}");
  virtual ~IAMStreamControl() = default;
  virtual HRESULT StartAt(const REFERENCE_TIME* start, uint32_t cookie) = 0;
  virtual HRESULT StopAt(const REFERENCE_TIME* stop, bool sendExtra, uint32_t cookie) = 0;
};

// Where filters report events (the graph).
class IMediaEventSink {
 public:
  static constexpr Guid kIid = Guid::FromString("{56A868A2-0AD4-11CE-B03A-0020AF0BA770}");
  virtual ~IMediaEventSink() = default;
  virtual HRESULT Notify(int32_t code, intptr_t param1, intptr_t param2) = 0;
};

// A settings page for an object (the front end shows it).
class ISpecifyPropertyPages {
 public:
  static constexpr Guid kIid = Guid::FromString("{B196B28B-BAB4-101A-B69C-00AA00341D07}");
  virtual ~ISpecifyPropertyPages() = default;
  virtual HRESULT GetPages(std::vector<Guid>* pages) = 0;
};

// Saving and loading an object's settings as a byte stream.
class IPersistStream {
 public:
  static constexpr Guid kIid = Guid::FromString("{00000109-0000-0000-C000-000000000046}");
  virtual ~IPersistStream() = default;
  // S_OK when there are unsaved changes, S_FALSE when not.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(const std::vector<uint8_t>& stream) = 0;
  virtual HRESULT Save(std::vector<uint8_t>* stream, bool clearDirty) = 0;
  virtual HRESULT GetSizeMax(uint64_t* size) = 0;
};

// Event codes.
inline constexpr int32_t EC_COMPLETE = 0x01;
inline constexpr int32_t EC_USERABORT = 0x02;
inline constexpr int32_t EC_ERRORABORT = 0x03;
inline constexpr int32_t EC_TIME = 0x04;
inline constexpr int32_t EC_REPAINT = 0x05;
inline constexpr int32_t EC_STREAM_ERROR_STOPPED = 0x06;
inline constexpr int32_t EC_STREAM_ERROR_STILLPLAYING = 0x07;
inline constexpr int32_t EC_ERROR_STILLPLAYING = 0x08;
inline constexpr int32_t EC_VIDEO_SIZE_CHANGED = 0x0A;
inline constexpr int32_t EC_CLOCK_CHANGED = 0x0D;
inline constexpr int32_t EC_PAUSED = 0x0E;
inline constexpr int32_t EC_STREAM_CONTROL_STOPPED = 0x1A;
inline constexpr int32_t EC_STREAM_CONTROL_STARTED = 0x1B;
inline constexpr int32_t EC_DEVICE_LOST = 0x1F;
inline constexpr int32_t EC_STEP_COMPLETE = 0x24;

}  // namespace brisk
