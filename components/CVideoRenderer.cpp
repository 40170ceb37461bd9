/*
 * Renders uncompressed video of the listed subtypes, keeps the last whole picture for
 * GetCurrentImage, and, when a surface is attached, shows each picture on it as 32-bit BGR0. Two
 * locks split the state: frameLock_ guards the layout, the pictures and the surface, and
 * windowLock_ guards the window and destination values. The code takes them one after the other,
 * never nested, and calls the surface outside frameLock_. Each window change that a surface needs
 * is passed on through TellSurface.
 */
#include "components/CVideoRenderer.h"

#include <algorithm>
#include <cstring>

#include "components/CodecMediaTypes.h"

namespace brisk {

CVideoRenderer::CVideoRenderer(const Guid& clsid, std::vector<Guid> subtypes)
    : CRendererBase(clsid, "Input"), subtypes_(std::move(subtypes)) {}

void* CVideoRenderer::QueryInterface(const Guid& iid) {
  if (iid == IVideoWindow::kIid) {
    return static_cast<IVideoWindow*>(this);
  }
  if (iid == IBasicVideo::kIid) {
    return static_cast<IBasicVideo*>(this);
  }
  if (iid == IVideoSurfaceHost::kIid) {
    return static_cast<IVideoSurfaceHost*>(this);
  }
  return CRendererBase::QueryInterface(iid);
}

HRESULT CVideoRenderer::CheckInputType(const MediaType& mt) {
  if (!IsUncompressedVideo(mt)) {
    return S_FALSE;
  }
  return std::find(subtypes_.begin(), subtypes_.end(), mt.subtype) != subtypes_.end() ? S_OK
                                                                                      : S_FALSE;
}

HRESULT CVideoRenderer::OnConnected(const MediaType& mt) {
  PictureLayout layout = LayoutOf(mt);
  {
    std::lock_guard lock(frameLock_);
    layout_ = layout;
    haveFrame_ = false;
  }
  std::lock_guard lock(windowLock_);
  // The window takes the picture's size only while no size has been set, so a size the application
  // set survives a reconnect.
  if (width_ == 0 || height_ == 0) {
    width_ = layout.width;
    height_ = layout.height;
  }
  // The destination is always reset to the picture's size on a new connection.
  destWidth_ = layout.width;
  destHeight_ = layout.height;
  return S_OK;
}

void CVideoRenderer::Render(const SamplePtr& sample) {
  std::shared_ptr<IVideoSurface> surface;
  {
    std::lock_guard lock(frameLock_);
    const int size = layout_.BufferSize();
    // A sample shorter than one picture is skipped, and the previous picture stays as the current
    // image.
    if (size <= 0 || sample->GetActualDataLength() < size) {
      return;  // not a whole picture
    }
    lastFrame_.assign(sample->data(), sample->data() + size);
    haveFrame_ = true;
    surface = surface_;
    if (surface) {
      // The surface gets 4 bytes per pixel, so the stride is width times 4; for example, 320 wide
      // gives 1280.
      PictureLayout rgb{AV_PIX_FMT_BGR0, layout_.width, layout_.height, false};
      surfaceFrame_.resize(static_cast<size_t>(rgb.BufferSize()));
      if (!surfaceConverter_.Convert(lastFrame_.data(), layout_, surfaceFrame_.data(), rgb)) {
        // When the conversion fails nothing is shown, but the raw picture is still kept for
        // GetCurrentImage.
        surface.reset();
      }
    }
  }
  if (surface) {
    VideoFrame frame;
    frame.width = layout_.width;
    frame.height = layout_.height;
    frame.stride = layout_.width * 4;
    frame.pixels = surfaceFrame_.data();
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // The start time is set only when the sample carries one.
    if (Succeeded(sample->GetTime(&start, &stop))) {
      frame.startTime = start;
    }
    surface->ShowFrame(frame);
  }
}

HRESULT CVideoRenderer::SetSurface(std::shared_ptr<IVideoSurface> surface) {
  {
    std::lock_guard lock(frameLock_);
    surface_ = std::move(surface);
  }
  // A newly attached surface is told the current window at once.
  TellSurface();
  return S_OK;
}

void CVideoRenderer::TellSurface() {
  std::shared_ptr<IVideoSurface> surface;
  {
    std::lock_guard lock(frameLock_);
    surface = surface_;
  }
  // With no surface, window changes are only stored.
  if (!surface) {
    return;
  }
  std::lock_guard lock(windowLock_);
  // The surface is called while windowLock_ is held, so the values it gets are consistent with
  // each other.
  surface->WindowChanged(owner_, left_, top_, width_, height_, visible_);
}

WindowHandle CVideoRenderer::messageDrain() const {
  std::lock_guard lock(windowLock_);
  return drain_;
}

// ------------------------------------------------------------ IVideoWindow

HRESULT CVideoRenderer::put_Owner(WindowHandle owner) {
  {
    std::lock_guard lock(windowLock_);
    owner_ = owner;
  }
  TellSurface();
  return S_OK;
}

HRESULT CVideoRenderer::get_Owner(WindowHandle* owner) {
  if (owner == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(windowLock_);
  *owner = owner_;
  return S_OK;
}

// The style is stored and read back; the surface is not told of it.
HRESULT CVideoRenderer::put_WindowStyle(uint32_t style) {
  std::lock_guard lock(windowLock_);
  style_ = style;
  return S_OK;
}

HRESULT CVideoRenderer::get_WindowStyle(uint32_t* style) {
  if (style == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(windowLock_);
  *style = style_;
  return S_OK;
}

// The drain is stored only, for messageDrain to read back.
HRESULT CVideoRenderer::put_MessageDrain(WindowHandle drain) {
  std::lock_guard lock(windowLock_);
  drain_ = drain;
  return S_OK;
}

HRESULT CVideoRenderer::put_Visible(bool visible) {
  {
    std::lock_guard lock(windowLock_);
    visible_ = visible;
  }
  TellSurface();
  return S_OK;
}

HRESULT CVideoRenderer::get_Visible(bool* visible) {
  if (visible == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(windowLock_);
  *visible = visible_;
  return S_OK;
}

HRESULT CVideoRenderer::SetWindowPosition(int32_t left, int32_t top, int32_t width,
                                          int32_t height) {
  // Zero sizes are allowed here, unlike SetDestinationPosition.
  if (width < 0 || height < 0) {
    return E_INVALIDARG;
  }
  {
    std::lock_guard lock(windowLock_);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // The picture fills the window.
    destWidth_ = width;
    destHeight_ = height;
  }
  TellSurface();
  return S_OK;
}

HRESULT CVideoRenderer::GetWindowPosition(int32_t* left, int32_t* top, int32_t* width,
                                          int32_t* height) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(windowLock_);
  *left = left_;
  *top = top_;
  *width = width_;
  *height = height_;
  return S_OK;
}

// ------------------------------------------------------------- IBasicVideo

HRESULT CVideoRenderer::get_SourceWidth(int32_t* width) {
  if (width == nullptr) {
    return E_POINTER;
  }
  // Source sizes exist only while connected, because the layout comes from the connection.
  if (!input()->IsConnected()) {
    return VFW_E_NOT_CONNECTED;
  }
  std::lock_guard lock(frameLock_);
  *width = layout_.width;
  return S_OK;
}

HRESULT CVideoRenderer::get_SourceHeight(int32_t* height) {
  if (height == nullptr) {
    return E_POINTER;
  }
  if (!input()->IsConnected()) {
    return VFW_E_NOT_CONNECTED;
  }
  std::lock_guard lock(frameLock_);
  *height = layout_.height;
  return S_OK;
}

HRESULT CVideoRenderer::get_DestinationWidth(int32_t* width) {
  if (width == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(windowLock_);
  *width = destWidth_;
  return S_OK;
}

HRESULT CVideoRenderer::get_DestinationHeight(int32_t* height) {
  if (height == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(windowLock_);
  *height = destHeight_;
  return S_OK;
}

HRESULT CVideoRenderer::SetDestinationPosition(int32_t /*left*/, int32_t /*top*/, int32_t width,
                                               int32_t height) {
  // Left and top are ignored; only the size is kept, and it must be positive.
  if (width <= 0 || height <= 0) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(windowLock_);
  destWidth_ = width;
  destHeight_ = height;
  return S_OK;
}

HRESULT CVideoRenderer::GetCurrentImage(int32_t* size, uint8_t* buffer) {
  if (size == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(frameLock_);
  if (!haveFrame_) {
    return E_UNEXPECTED;  // nothing shown yet
  }
  // The image is rebuilt as a 32-bit packed bitmap from the raw picture on each call.
  std::vector<uint8_t> packed = MakePackedBitmap(lastFrame_.data(), layout_, 32, imageConverter_);
  if (packed.empty()) {
    return E_FAIL;
  }
  const auto needed = static_cast<int32_t>(packed.size());
  // A null buffer asks for the size only, so callers can query first and then allocate.
  if (buffer == nullptr) {
    *size = needed;
    return S_OK;
  }
  // A buffer that is too small returns E_OUTOFMEMORY and leaves size as the caller passed it.
  if (*size < needed) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(buffer, packed.data(), packed.size());
  *size = needed;
  return S_OK;
}

}  // namespace brisk
