#pragma once

#include "device/GraphFilter.h"

namespace brisk {

// The capture device families of the filter-class registry.
enum class DeviceFamily {
  kPlain,       // a capture device with no hardware operations of its own
  kPci713x,     // Philips 713x cards
  kConexant,    // Conexant 2388x cards
  kConexantIr,  // Conexant 2388x with the remote-control GPIO
  kVistar,      // the maker's PCI cards
  kUsb,         // USB 28xx bridges
  kBrisk,       // the Brisk encoder box
};

// A capture device's filter. "Capture" and "Preview" name its pins of
// those categories.
class CaptureDeviceFilter : public GraphFilter {
 public:
  CaptureDeviceFilter(CaptureGraph* graph, DeviceFamily family)
      : GraphFilter(graph), family_(family) {}

  GraphPin* FindPin(const std::string& name) override;
  bool OnCreated() override;

  DeviceFamily family() const { return family_; }
  // Set once the filter is bound: the hardware still needs its first
  // initialisation.
  bool needsHardwareInit() const { return needsHardwareInit_; }
  void SetHardwareInitDone() { needsHardwareInit_ = false; }

 private:
  DeviceFamily family_;
  bool needsHardwareInit_ = false;
};

}  // namespace brisk
