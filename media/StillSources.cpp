/*
 * Saves the current picture as BMP or JPEG from one of three sources: a still-capture filter's
 * bitmap, a video renderer's current image, or a sample grabber's buffered frame. Each source
 * first learns the size, then fills a zero-filled buffer, and a failed allocation returns
 * E_OUTOFMEMORY instead of throwing. TakePreviewStill prefers a still-capture filter with a
 * connected input and otherwise uses the first connected video renderer in the graph.
 */
#include "media/StillSources.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "components/ComponentInterfaces.h"
#include "device/CaptureController.h"
#include "device/DebugText.h"
#include "graph/MediaGuids.h"
#include "media/ImageWriters.h"

namespace brisk {
namespace {

Pin* FirstInput(BaseFilter* filter) {
  for (int i = 0, n = filter->GetPinCount(); i < n; ++i) {
    Pin* pin = filter->GetPin(i);
    if (pin != nullptr && pin->direction() == PinDirection::kInput) {
      return pin;
    }
  }
  return nullptr;
}

// A zero-filled buffer of size bytes; false when it cannot be had.
bool Allocate(std::vector<uint8_t>* buffer, size_t size) {
  // Both a failed allocation and a size beyond the vector's limit come back as false.
  try {
    buffer->assign(size, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

HRESULT SaveStill(const uint8_t* bitmap, size_t length, const std::string& path, bool bmp,
                  int quality) {
  if (bmp) {
    return WriteBmp(path, bitmap, length) ? S_OK : E_FAIL;
  }
  std::string error;
  if (WriteJpeg(bitmap, length, quality, path, &error)) {
    return S_OK;
  }
  // The JPEG writer's error text goes to the debug text before E_FAIL is returned.
  DebugText::Instance().Append("JPEG Error: " + error + "\n");
  return E_FAIL;
}

HRESULT StillFromStillCapture(BaseFilter* filter, const std::string& path, bool bmp, int quality) {
  if (filter == nullptr) {
    return E_POINTER;
  }
  Pin* input = FirstInput(filter);
  MediaType mt;
  // A connected input with a non-empty format block is required before the filter is asked for a
  // picture.
  if (input == nullptr || Failed(input->ConnectionMediaType(&mt)) || mt.format.empty()) {
    return E_FAIL;
  }
  auto* still = Query<IStillCapture>(filter);
  if (still == nullptr) {
    return E_NOINTERFACE;
  }
  int32_t size = 0;
  // The size is asked for first; anything below 1 byte is E_FAIL.
  HRESULT hr = still->Get(kStillSize, &size, sizeof size);
  if (Failed(hr)) {
    return hr;
  }
  if (size < 1) {
    return E_FAIL;
  }
  std::vector<uint8_t> bitmap;
  if (!Allocate(&bitmap, static_cast<size_t>(size))) {
    return E_OUTOFMEMORY;
  }
  hr = still->Get(kStillBitmap, bitmap.data(), static_cast<uint32_t>(size));
  if (Failed(hr)) {
    return hr;
  }
  return SaveStill(bitmap.data(), bitmap.size(), path, bmp, quality);
}

HRESULT StillFromRenderer(BaseFilter* renderer, const std::string& path, bool bmp, int quality) {
  auto* video = Query<IBasicVideo>(static_cast<Unknown*>(renderer));
  if (video == nullptr) {
    return E_NOINTERFACE;
  }
  Pin* input = FirstInput(renderer);
  MediaType mt;
  VideoInfoHeader info;
  if (input == nullptr || Failed(input->ConnectionMediaType(&mt)) ||
      mt.formattype != FORMAT_VideoInfo || !mt.GetFormat(info)) {
    return E_FAIL;
  }
  // An empty source rectangle stands for the whole picture.
  int64_t width = info.rcSource.right;
  int64_t height = info.rcSource.bottom;
  if (width <= 0 || height <= 0) {
    width = info.bmiHeader.biWidth;
    height = info.bmiHeader.biHeight < 0 ? -int64_t{info.bmiHeader.biHeight}
                                         : int64_t{info.bmiHeader.biHeight};
  }
  int32_t size = 0;
  // Passing no buffer asks only for the size needed.
  HRESULT hr = video->GetCurrentImage(&size, nullptr);
  if (Failed(hr)) {
    return hr;
  }
  // The image must hold at least 2 bytes a pixel: 640 by 480 needs at least 614400 bytes.
  if (size < 1 || int64_t{size} < width * height * 2) {
    return E_FAIL;
  }
  std::vector<uint8_t> image;
  if (!Allocate(&image, static_cast<size_t>(size))) {
    return E_OUTOFMEMORY;
  }
  hr = video->GetCurrentImage(&size, image.data());
  if (Failed(hr)) {
    return hr;
  }
  // Our renderers give a plain packed bitmap, used from its start.
  return SaveStill(image.data(), static_cast<size_t>(size), path, bmp, quality);
}

HRESULT StillFromGrabber(BaseFilter* grabber, const std::string& path, bool bmp, int quality) {
  auto* grab = Query<ISampleGrabber>(static_cast<Unknown*>(grabber));
  if (grab == nullptr) {
    return E_NOINTERFACE;
  }
  MediaType mt;
  HRESULT hr = grab->GetConnectedMediaType(&mt);
  if (Failed(hr)) {
    return hr;
  }
  VideoInfoHeader info;
  if (mt.formattype != FORMAT_VideoInfo || !mt.GetFormat(info)) {
    return E_FAIL;
  }
  BitmapInfoHeader header = info.bmiHeader;
  // The header is fixed up and put ahead of the pixels, so the saved buffer is a header followed
  // by the grabbed frame.
  header.biSize = sizeof header;
  int64_t imageSize = header.biSizeImage;
  if (imageSize == 0) {  // allowed for RGB: rows padded to 4 bytes
    // Rows are padded to 4 bytes: 641 pixels at 24 bits need 1923 bytes and take 1924, so a height
    // of -480 gives 923520.
    const int64_t rowBytes = (int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4;
    imageSize = rowBytes * (header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight);
  }
  // The limit keeps the header and image within a 32-bit size, since the buffer size is passed as
  // int32_t.
  if (imageSize <= 0 || imageSize > INT32_MAX - int64_t{sizeof header}) {
    return E_FAIL;
  }
  std::vector<uint8_t> bitmap;
  if (!Allocate(&bitmap, sizeof header + static_cast<size_t>(imageSize))) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(bitmap.data(), &header, sizeof header);
  auto size = static_cast<int32_t>(imageSize);
  hr = grab->GetCurrentBuffer(&size, bitmap.data() + sizeof header);
  if (Failed(hr)) {
    return hr;
  }
  return SaveStill(bitmap.data(), bitmap.size(), path, bmp, quality);
}

BaseFilter* FindVideoRenderer(FilterGraph* graph) {
  if (graph == nullptr) {
    return nullptr;
  }
  for (const auto& filter : graph->EnumFilters()) {
    Pin* input = FirstInput(filter.get());
    // The first filter in enumeration order with IBasicVideo and a connected input is taken.
    if (Query<IBasicVideo>(filter) != nullptr && input != nullptr && input->IsConnected()) {
      return filter.get();
    }
  }
  return nullptr;
}

bool TakePreviewStill(FilterGraph* graph, BaseFilter* stillCapture, const std::string& path,
                      bool bmp, int quality) {
  if (stillCapture != nullptr) {
    Pin* input = FirstInput(stillCapture);
    // Once the still-capture filter is used, its result stands; there is no fallback to the
    // renderer if it fails.
    if (input != nullptr && input->IsConnected()) {
      return Succeeded(StillFromStillCapture(stillCapture, path, bmp, quality));
    }
  }
  BaseFilter* renderer = FindVideoRenderer(graph);
  return renderer != nullptr && Succeeded(StillFromRenderer(renderer, path, bmp, quality));
}

bool TakePreviewStill(CaptureController& controller, const std::string& path, bool bmp,
                      int quality) {
  GraphFilter* still = controller.stillCapture();
  return TakePreviewStill(controller.graph().graph(), still != nullptr ? still->filter() : nullptr,
                          path, bmp, quality);
}

}  // namespace brisk
