#pragma once

#include <memory>
#include <mutex>

#include "device/DeviceIdentity.h"
#include "device/GraphFilter.h"
#include "device/I2cBus.h"
#include "device/TunerDriver.h"
#include "platform/Clock.h"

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

// A capture device's filter with its hardware: the I2C bus of its family,
// the EEPROM identity, the tuner and the remote-control receiver.
// "Capture" and "Preview" name its pins of those categories.
class CaptureDeviceFilter : public GraphFilter {
 public:
  CaptureDeviceFilter(CaptureGraph* graph, DeviceFamily family);
  ~CaptureDeviceFilter() override;

  GraphPin* FindPin(const std::string& name) override;
  bool OnCreated() override;

  // In one hold of "Mutex_Remote_Control": attaches the bus, finds the
  // capture and preview pins, reads the identity and creates the tuner.
  // False when the mutex was not obtained or the bus could not attach.
  bool InitialiseHardware(Clock& clock = SystemClock());
  // Builds the tuner of modelCode at the address the bus scan finds; model
  // 4 (and region 'T') when the code has no driver. Null without a bus.
  TunerDriver* CreateTuner(int modelCode);
  // True with a key code when the remote-control receiver holds one.
  virtual bool ReadRemoteKey(uint8_t* key);
  // Conexant 2388x_1: selects GPIO bits 12-13 (0, 1, 2; 3 = off) after a
  // 300 ms pause, under "Mutex_Remote_Control" (mask 0x7000) or without it
  // (mask 0x3000).
  bool SelectGpio(int selection, bool withMutex);

  DeviceFamily family() const { return family_; }
  bool needsHardwareInit() const { return needsHardwareInit_; }
  I2cBus* bus() const { return bus_.get(); }
  TunerDriver* tuner() const { return tuner_.get(); }
  const DeviceIdentity& identity() const { return identity_; }
  uint8_t eepromAddress() const { return eepromAddress_; }
  uint32_t pollPeriodMs() const { return pollPeriodMs_; }
  // The register transport's lock (Brisk), or null.
  std::mutex* registerLock() const;
  GraphPin* capturePin() const { return capturePin_; }
  GraphPin* previewPin() const { return previewPin_; }
  // Tests give the device a bus of their own.
  void SetBus(std::unique_ptr<I2cBus> bus) { bus_ = std::move(bus); }
  void SetClock(Clock& clock) { clock_ = &clock; }

 private:
  std::unique_ptr<I2cBus> MakeBus() const;

  DeviceFamily family_;
  bool needsHardwareInit_ = false;
  uint8_t eepromAddress_ = kEepromAddress;
  uint32_t pollPeriodMs_ = 100;
  std::unique_ptr<I2cBus> bus_;
  DeviceIdentity identity_;
  std::unique_ptr<TunerDriver> tuner_;
  GraphPin* capturePin_ = nullptr;
  GraphPin* previewPin_ = nullptr;
  Clock* clock_;
};

}  // namespace brisk
