/*
 * Exposes the box's input crossbar as a filter. The constructor builds one analogue pin for each
 * crossbar input, then one for each output, taking the physical types from a CrossbarRouting
 * layout for the box's tuner configuration. The pins only negotiate an analogue audio or video
 * major type and carry no samples. Every IAMCrossbar call goes to the device, so the routing state
 * is shared with other filters on the same box rather than stored here.
 */
#include "drivers/virtual/VirtualCrossbarFilter.h"

#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Builds the pin name from the physical type and direction: a composite video input becomes "Video
// Composite In", and an unlisted type becomes "Unknown In" or "Unknown Out".
std::string PinName(int32_t type, bool input) {
  const char* name = "Unknown";
  switch (type) {
    case PhysConn_Video_Tuner:
      name = "Video Tuner";
      break;
    case PhysConn_Video_Composite:
      name = "Video Composite";
      break;
    case PhysConn_Video_SVideo:
      name = "Video SVideo";
      break;
    case PhysConn_Audio_Tuner:
      name = "Audio Tuner";
      break;
    case PhysConn_Audio_Line:
      name = "Audio Line";
      break;
    case PhysConn_Video_VideoDecoder:
      name = "Video Decoder";
      break;
    case PhysConn_Audio_AudioDecoder:
      name = "Audio Decoder";
      break;
    default:
      break;
  }
  return std::string(name) + (input ? " In" : " Out");
}

}  // namespace

// An analogue connection point; it carries no samples.
class VirtualCrossbarFilter::AnalogPin final : public Pin {
 public:
  // Audio physical types are numbered from kPhysConnAudioFirst upward, so that comparison chooses
  // between analogue audio and analogue video. The pin shares the filter's lock_.
  AnalogPin(VirtualCrossbarFilter* filter, int32_t type, bool input)
      : Pin(filter, filter->lock_, PinName(type, input),
            input ? PinDirection::kInput : PinDirection::kOutput),
        major_(type >= kPhysConnAudioFirst ? MEDIATYPE_AnalogAudio : MEDIATYPE_AnalogVideo) {}

  // Only position 0 is offered; other positions get the base pin's answer.
  HRESULT GetMediaType(int position, MediaType* out) override {
    if (position != 0) {
      return Pin::GetMediaType(position, out);
    }
    *out = MediaType{};
    out->majortype = major_;
    out->formattype = FORMAT_None;
    return S_OK;
  }
  HRESULT CheckMediaType(const MediaType& mt) override {
    // Only the pin's own major type is accepted; subtype and format are not checked.
    return mt.majortype == major_ ? S_OK : S_FALSE;
  }

 private:
  Guid major_;
};

VirtualCrossbarFilter::VirtualCrossbarFilter(std::shared_ptr<BriskDevice> device)
    : BaseFilter(kClsid), device_(std::move(device)) {
  // The pin layout is fixed by the box's build, so it is read once.
  CrossbarRouting layout(device_->config().hasTuner);
  for (int32_t i = 0; i < layout.inputCount(); ++i) {
    int32_t related = 0;
    int32_t type = 0;
    // The related-pin index is not used; only the physical type shapes the pin.
    layout.Info(true, i, &related, &type);
    pins_.push_back(std::make_unique<AnalogPin>(this, type, true));
  }
  for (int32_t i = 0; i < layout.outputCount(); ++i) {
    int32_t related = 0;
    int32_t type = 0;
    layout.Info(false, i, &related, &type);
    // Outputs are appended after the inputs, so pin n at or beyond inputCount() is crossbar output
    // n - inputCount().
    pins_.push_back(std::make_unique<AnalogPin>(this, type, false));
  }
}

// Defined here, where AnalogPin is complete, because destroying the unique_ptrs in pins_ needs the
// full type.
VirtualCrossbarFilter::~VirtualCrossbarFilter() = default;

void* VirtualCrossbarFilter::QueryInterface(const Guid& iid) {
  if (iid == IAMCrossbar::kIid) {
    return static_cast<IAMCrossbar*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

int VirtualCrossbarFilter::GetPinCount() {
  return static_cast<int>(pins_.size());
}

Pin* VirtualCrossbarFilter::GetPin(int n) {
  // Out-of-range indexes, including negative ones, return null rather than indexing pins_.
  return n >= 0 && n < GetPinCount() ? pins_[static_cast<size_t>(n)].get() : nullptr;
}

HRESULT VirtualCrossbarFilter::get_PinCounts(int32_t* outputPinCount, int32_t* inputPinCount) {
  // The counts come from the device, not from pins_.
  return device_->PinCounts(outputPinCount, inputPinCount);
}

HRESULT VirtualCrossbarFilter::CanRoute(int32_t outputPinIndex, int32_t inputPinIndex) {
  return device_->CanRoute(outputPinIndex, inputPinIndex);
}

HRESULT VirtualCrossbarFilter::Route(int32_t outputPinIndex, int32_t inputPinIndex) {
  // Routing changes the device, so every filter bound to the box sees the new route.
  return device_->Route(outputPinIndex, inputPinIndex);
}

HRESULT VirtualCrossbarFilter::get_IsRoutedTo(int32_t outputPinIndex, int32_t* inputPinIndex) {
  return device_->IsRoutedTo(outputPinIndex, inputPinIndex);
}

HRESULT VirtualCrossbarFilter::get_CrossbarPinInfo(bool isInputPin, int32_t pinIndex,
                                                   int32_t* pinIndexRelated,
                                                   int32_t* physicalType) {
  return device_->CrossbarPinInfo(isInputPin, pinIndex, pinIndexRelated, physicalType);
}

}  // namespace brisk
