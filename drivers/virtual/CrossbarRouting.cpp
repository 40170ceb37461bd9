/*
 * Models the crossbar as two pin lists, each entry a physical type and a related pin index.
 * routed_ holds the input chosen for each output, with -1 meaning none. With a tuner there are
 * five inputs, without one three. The outputs are always the video decoder then the audio decoder.
 * A route is allowed only between pins of the same medium.
 */
#include "drivers/virtual/CrossbarRouting.h"

#include "graph/DeviceInterfaces.h"

namespace brisk {
namespace {

bool IsAudio(int32_t type) {
  // Every type at or above kPhysConnAudioFirst counts as audio.
  return type >= kPhysConnAudioFirst;
}

}  // namespace

CrossbarRouting::CrossbarRouting(bool hasTuner) {
  if (hasTuner) {
    // related pairs video with audio: composite and S-Video point to line audio (3), tuner video
    // to tuner audio (4), and the audio pins point back.
    inputs_ = {{PhysConn_Video_Composite, 3},
               {PhysConn_Video_SVideo, 3},
               {PhysConn_Video_Tuner, 4},
               {PhysConn_Audio_Line, 0},
               {PhysConn_Audio_Tuner, 2}};
    // The box starts on tuner video and tuner audio. Without a tuner it starts on composite and
    // line audio.
    routed_ = {2, 4};
  } else {
    inputs_ = {{PhysConn_Video_Composite, 2}, {PhysConn_Video_SVideo, 2}, {PhysConn_Audio_Line, 0}};
    routed_ = {0, 2};
  }
  outputs_ = {{PhysConn_Video_VideoDecoder, 1}, {PhysConn_Audio_AudioDecoder, 0}};
}

HRESULT CrossbarRouting::CanRoute(int32_t output, int32_t input) const {
  if (output < 0 || output >= outputCount() || input < 0 || input >= inputCount()) {
    return E_INVALIDARG;
  }
  return IsAudio(inputs_[static_cast<size_t>(input)].type) ==
                 IsAudio(outputs_[static_cast<size_t>(output)].type)
             ? S_OK
             : S_FALSE;
}

HRESULT CrossbarRouting::Route(int32_t output, int32_t input) {
  // Input -1 disconnects the output and skips the medium check.
  if (output < 0 || output >= outputCount() || input < -1 || input >= inputCount()) {
    return E_INVALIDARG;
  }
  // Mixing media fails: routing input 3 (line audio) to output 0 gives VFW_E_CANNOT_CONNECT.
  if (input >= 0 && CanRoute(output, input) != S_OK) {
    return VFW_E_CANNOT_CONNECT;
  }
  routed_[static_cast<size_t>(output)] = input;
  return S_OK;
}

HRESULT CrossbarRouting::IsRoutedTo(int32_t output, int32_t* input) const {
  if (input == nullptr) {
    return E_POINTER;
  }
  if (output < 0 || output >= outputCount()) {
    return E_INVALIDARG;
  }
  *input = routed_[static_cast<size_t>(output)];
  return S_OK;
}

HRESULT CrossbarRouting::Info(bool isInput, int32_t index, int32_t* related, int32_t* type) const {
  if (related == nullptr || type == nullptr) {
    return E_POINTER;
  }
  const std::vector<PinInfo>& pins = isInput ? inputs_ : outputs_;
  if (index < 0 || index >= static_cast<int32_t>(pins.size())) {
    return E_INVALIDARG;
  }
  *related = pins[static_cast<size_t>(index)].related;
  *type = pins[static_cast<size_t>(index)].type;
  return S_OK;
}

// Returns 0 for a bad or unrouted output, which the device treats as no input.
int32_t CrossbarRouting::RoutedType(int32_t output) const {
  if (output < 0 || output >= outputCount()) {
    return 0;
  }
  int32_t input = routed_[static_cast<size_t>(output)];
  return input < 0 ? 0 : inputs_[static_cast<size_t>(input)].type;
}

}  // namespace brisk
