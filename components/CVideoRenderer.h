#pragma once

#include <mutex>
#include <vector>

#include "components/CRendererBase.h"
#include "components/ComponentInterfaces.h"
#include "components/PictureConverter.h"

namespace brisk {

// The video renderers ("Video Renderer", the two mixing renderers): take
// uncompressed pictures of the subtypes given, keep the last one on an
// offscreen surface and show it on the front end's surface when one is
// set. They answer the video-window calls (the front end places the
// picture from them) and the basic-video calls, whose current image is a
// 32-bit packed bitmap of the last picture.
class CVideoRenderer final : public CRendererBase,
                             public IVideoWindow,
                             public IBasicVideo,
                             public IVideoSurfaceHost {
 public:
  CVideoRenderer(const Guid& clsid, std::vector<Guid> subtypes);
  void* QueryInterface(const Guid& iid) override;

  HRESULT CheckInputType(const MediaType& mt) override;
  HRESULT OnConnected(const MediaType& mt) override;
  void Render(const SamplePtr& sample) override;

  HRESULT put_Owner(WindowHandle owner) override;
  HRESULT get_Owner(WindowHandle* owner) override;
  HRESULT put_WindowStyle(uint32_t style) override;
  HRESULT get_WindowStyle(uint32_t* style) override;
  HRESULT put_MessageDrain(WindowHandle drain) override;
  HRESULT put_Visible(bool visible) override;
  HRESULT get_Visible(bool* visible) override;
  HRESULT SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height) override;
  HRESULT GetWindowPosition(int32_t* left, int32_t* top, int32_t* width, int32_t* height) override;

  HRESULT get_SourceWidth(int32_t* width) override;
  HRESULT get_SourceHeight(int32_t* height) override;
  HRESULT get_DestinationWidth(int32_t* width) override;
  HRESULT get_DestinationHeight(int32_t* height) override;
  HRESULT SetDestinationPosition(int32_t left, int32_t top, int32_t width, int32_t height) override;
  HRESULT GetCurrentImage(int32_t* size, uint8_t* buffer) override;

  HRESULT SetSurface(std::shared_ptr<IVideoSurface> surface) override;

  WindowHandle messageDrain() const;

 private:
  void TellSurface();

  const std::vector<Guid> subtypes_;
  mutable std::mutex frameLock_;
  PictureLayout layout_;
  std::vector<uint8_t> lastFrame_;
  bool haveFrame_ = false;
  PictureConverter imageConverter_;
  PictureConverter surfaceConverter_;
  std::vector<uint8_t> surfaceFrame_;
  std::shared_ptr<IVideoSurface> surface_;

  mutable std::mutex windowLock_;
  WindowHandle owner_ = 0;
  WindowHandle drain_ = 0;
  uint32_t style_ = 0;
  bool visible_ = true;
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t destWidth_ = 0;
  int32_t destHeight_ = 0;
};

}  // namespace brisk
