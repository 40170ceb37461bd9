/*
 * Passes uncompressed pictures through and keeps a copy of the last whole one, which is then given
 * out as a 24-bit packed bitmap through Get. The picture layout is fixed when the input connects.
 * OnSample updates the copy unless the freeze value is non-zero. A single mutex guards the layout,
 * the frame and both values, because OnSample runs on the streaming thread while Get and Set come
 * from callers.
 */
#include "components/CStillCapture.h"

#include <cstring>

#include "components/CodecMediaTypes.h"
#include "components/ComponentIds.h"

namespace brisk {

CStillCapture::CStillCapture() : CPassThroughFilter(CLSID_IVStillCapture, "Input", "Output") {}

void* CStillCapture::QueryInterface(const Guid& iid) {
  if (iid == IStillCapture::kIid) {
    return static_cast<IStillCapture*>(this);
  }
  return CPassThroughFilter::QueryInterface(iid);
}

HRESULT CStillCapture::CheckInputType(const MediaType& mt) {
  return IsUncompressedVideo(mt) ? S_OK : S_FALSE;
}

HRESULT CStillCapture::OnInputConnected(const MediaType& mt) {
  std::lock_guard lock(lock_);
  // The layout is recomputed for the new type and an earlier frame no longer counts, because its
  // size may differ. An unusable layout refuses the connection.
  layout_ = LayoutOf(mt);
  haveFrame_ = false;
  return layout_.valid() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CStillCapture::OnSample(const MediaSample& sample) {
  std::lock_guard lock(lock_);
  const int size = layout_.BufferSize();
  // Only a whole picture while not frozen is kept. Bytes beyond one picture are ignored, and a
  // short sample leaves the previous still in place.
  if (freeze_ == 0 && size > 0 && sample.GetActualDataLength() >= size) {
    frame_.assign(sample.data(), sample.data() + size);
    haveFrame_ = true;
  }
  return S_OK;
}

int32_t CStillCapture::StillSize() const {
  // Each 24-bit row is rounded up to a multiple of 4 bytes. For example, width 10 gives 30 bytes,
  // rounded to 32, and height 5 gives the header plus 160.
  const int32_t stride = (layout_.width * 3 + 3) & ~3;
  return static_cast<int32_t>(sizeof(BitmapInfoHeader)) + stride * layout_.height;
}

HRESULT CStillCapture::Get(uint32_t command, void* buffer, uint32_t bufferSize) {
  if (buffer == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(lock_);
  // Each scalar reply is a 4-byte int. A smaller buffer gets VFW_E_BUFFER_OVERFLOW and is left
  // untouched.
  auto putValue = [&](int32_t value) {
    if (bufferSize < sizeof value) {
      return VFW_E_BUFFER_OVERFLOW;
    }
    std::memcpy(buffer, &value, sizeof value);
    return S_OK;
  };
  switch (command) {
    case kStillFreeze:
      return putValue(freeze_);
    case kStillDevicePresent:
      return putValue(devicePresent_);
    case kStillSize:
      if (!haveFrame_) {
        // With no frame yet, 0 is written where the buffer is large enough, but the call still
        // reports E_FAIL.
        putValue(0);
        return E_FAIL;
      }
      return putValue(StillSize());
    case kStillBitmap: {
      if (!haveFrame_) {
        return E_FAIL;
      }
      // The buffer is checked against the header plus the padded 24-bit rows before the conversion
      // runs.
      if (bufferSize < static_cast<uint32_t>(StillSize())) {
        return VFW_E_BUFFER_OVERFLOW;
      }
      std::vector<uint8_t> packed = MakePackedBitmap(frame_.data(), layout_, 24, converter_);
      if (packed.empty()) {
        return E_FAIL;
      }
      std::memcpy(buffer, packed.data(), packed.size());
      return S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

// A non-zero freeze stops OnSample from replacing the still; the device value is only stored and
// read back.
HRESULT CStillCapture::Set(uint32_t command, int32_t value) {
  std::lock_guard lock(lock_);
  switch (command) {
    case kStillFreeze:
      freeze_ = value;
      return S_OK;
    case kStillDevicePresent:
      devicePresent_ = value;
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

}  // namespace brisk
