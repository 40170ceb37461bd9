/*
 * Filter object that exposes the two pins, the MPEG-1 setting interface and its property page, and
 * keeps the YUY2 output format the pins read. SetFrameSize rebuilds that format under formatLock_.
 * ReconnectedPin turns the MPEG-1 setting into a new size before asking the graph to reconnect the
 * output.
 */
#include "filters/colour/CYUYVConvert.h"

#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"

namespace brisk {

CYUYVConvert::CYUYVConvert() : BaseFilter(CLSID_YUYVConvert), input_(this), output_(this) {
  // Fills format_ so that OutputFormat has a complete block before any connection.
  SetFrameSize(720, 480);
}

void* CYUYVConvert::QueryInterface(const Guid& iid) {
  if (iid == IMPEG1Setting::kIid) {
    return static_cast<IMPEG1Setting*>(this);
  }
  if (iid == ISpecifyPropertyPages::kIid) {
    return static_cast<ISpecifyPropertyPages*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

Pin* CYUYVConvert::GetPin(int n) {
  // Index 0 is the input pin and 1 the output; any other index gives null.
  return n == 0 ? static_cast<Pin*>(&input_) : n == 1 ? &output_ : nullptr;
}

HRESULT CYUYVConvert::QueryFilterInfo(FilterDescription* info) {
  HRESULT hr = BaseFilter::QueryFilterInfo(info);
  if (Succeeded(hr)) {
    info->name = kYUYVConvertName;
  }
  return hr;
}

void CYUYVConvert::SetFrameSize(int32_t width, int32_t height) {
  std::lock_guard lock(formatLock_);
  width_ = width;
  height_ = height;
  format_.rcSource = {0, 0, width, height};
  format_.rcTarget = format_.rcSource;
  format_.bmiHeader.biWidth = width;
  format_.bmiHeader.biHeight = height;
  format_.bmiHeader.biPlanes = 1;
  format_.bmiHeader.biBitCount = 16;
  format_.bmiHeader.biCompression = MakeFourCC('Y', 'U', 'Y', '2');
  // 16 bits per pixel, so 720 x 480 gives 691200 bytes.
  format_.bmiHeader.biSizeImage = static_cast<uint32_t>(16 * width * height / 8);
}

VideoInfoHeader CYUYVConvert::OutputFormat() const {
  std::lock_guard lock(formatLock_);
  return format_;
}

HRESULT CYUYVConvert::get_MPEG1Setting(int32_t* setting) {
  if (setting == nullptr) {
    return E_POINTER;
  }
  *setting = setting_;
  return S_OK;
}

HRESULT CYUYVConvert::put_MPEG1Setting(int32_t setting) {
  setting_ = setting;
  return S_OK;
}

HRESULT CYUYVConvert::ReconnectedPin() {
  // The size is stored before the graph check, so it stays in effect even outside a graph: a
  // non-zero setting gives 352 x 480, zero gives 352 x 240.
  SetFrameSize(352, setting_ != 0 ? 480 : 240);
  FilterGraph* graph = graph_;
  if (graph == nullptr) {
    return VFW_E_NOT_IN_GRAPH;
  }
  // An unconnected output answers VFW_E_NOT_CONNECTED; its next connection
  // takes the new size all the same.
  return graph->Reconnect(&output_);
}

HRESULT CYUYVConvert::GetPages(std::vector<Guid>* pages) {
  if (pages == nullptr) {
    return E_POINTER;
  }
  *pages = {CLSID_MPEG1Properties};
  return S_OK;
}

}  // namespace brisk
