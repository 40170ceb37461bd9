#pragma once

#include <memory>
#include <vector>

#include "drivers/virtual/BriskDevice.h"
#include "graph/BaseFilter.h"
#include "graph/DeviceInterfaces.h"

namespace brisk {

// The filter bound from "Halvard Brisk Crossbar": the box's input crossbar,
// with one analogue pin per crossbar pin (inputs first, then the decoder
// outputs). Routing goes to the box, so every filter bound to it sees it.
class VirtualCrossbarFilter final : public BaseFilter, public IAMCrossbar {
 public:
  static constexpr Guid kClsid = Guid::FromString("{7C1D8E52-3A6F-4B09-9D21-5E4F60A7B813}");

  explicit VirtualCrossbarFilter(std::shared_ptr<BriskDevice> device);
  ~VirtualCrossbarFilter() override;
  void* QueryInterface(const Guid& iid) override;

  int GetPinCount() override;
  Pin* GetPin(int n) override;

  HRESULT get_PinCounts(int32_t* outputPinCount, int32_t* inputPinCount) override;
  HRESULT CanRoute(int32_t outputPinIndex, int32_t inputPinIndex) override;
  HRESULT Route(int32_t outputPinIndex, int32_t inputPinIndex) override;
  HRESULT get_IsRoutedTo(int32_t outputPinIndex, int32_t* inputPinIndex) override;
  HRESULT get_CrossbarPinInfo(bool isInputPin, int32_t pinIndex, int32_t* pinIndexRelated,
                              int32_t* physicalType) override;

 private:
  class AnalogPin;
  std::shared_ptr<BriskDevice> device_;
  std::vector<std::unique_ptr<AnalogPin>> pins_;
};

}  // namespace brisk
