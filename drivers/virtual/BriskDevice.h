#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "drivers/virtual/BoxConfig.h"
#include "drivers/virtual/CrossbarRouting.h"
#include "drivers/virtual/EncoderPropertySet.h"
#include "drivers/virtual/PictureControls.h"
#include "drivers/virtual/Scene.h"
#include "drivers/virtual/SharedBoxState.h"
#include "drivers/virtual/VirtualBus.h"
#include "graph/Guid.h"
#include "graph/Result.h"

namespace brisk {

// The device property set of the capture devices; the box answers its
// identity property (0).
inline constexpr Guid kDevicePropertySet =
    Guid::FromString("{FC8FACFF-0293-4CE3-8594-4F638CCD6BB0}");

// The device operation failed because the box is not plugged in.
inline constexpr HRESULT kDeviceNotConnected = MakeResult(0x8007048F);

// One simulated box: everything the hardware keeps between calls, shared by
// every filter object bound to it (capture filter and crossbar). All calls
// are thread-safe; the program's threads, the scan and the streaming threads
// use it at once.
class BriskDevice {
 public:
  // Register access (encoder property 20).
  static constexpr uint32_t kPropertyRegister = 20;
  static constexpr uint32_t kPropertyEncoderStop = 41;
  static constexpr uint32_t kChipBus = 33;    // the encoder chip's own registers
  static constexpr uint32_t kRemoteBus = 93;  // the remote-control receiver
  static constexpr uint32_t kVideoStatusRegister = 31;
  static constexpr uint32_t kNoVideoLock = 0x40;
  static constexpr uint32_t kKeyWaitingRegister = 48;
  static constexpr uint32_t kKeyCodeRegister = 49;
  // The identity words of the device property set's property 0.
  static constexpr uint16_t kIdentity[2] = {0x4842, 0x0301};

  BriskDevice(BoxConfig config, std::shared_ptr<SharedBoxState> shared);
  BriskDevice(const BriskDevice&) = delete;
  BriskDevice& operator=(const BriskDevice&) = delete;

  const BoxConfig& config() const { return config_; }
  SharedBoxState* shared() const { return shared_.get(); }

  bool plugged() const { return plugged_; }
  void SetPlugged(bool plugged) { plugged_ = plugged; }

  // IKsPropertySet of the capture filter.
  HRESULT Set(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
              const void* data, uint32_t dataLength);
  HRESULT Get(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
              void* data, uint32_t dataLength, uint32_t* returned);
  HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support);

  // Register access by bus address, mode and register (property 20).
  HRESULT ReadRegister(uint32_t bus, uint8_t mode, uint32_t reg, uint32_t* value);
  HRESULT WriteRegister(uint32_t bus, uint8_t mode, uint32_t reg, uint32_t value);

  // Crossbar (IAMCrossbar of the crossbar filter).
  HRESULT PinCounts(int32_t* outputs, int32_t* inputs);
  HRESULT CanRoute(int32_t output, int32_t input);
  HRESULT Route(int32_t output, int32_t input);
  HRESULT IsRoutedTo(int32_t output, int32_t* input);
  HRESULT CrossbarPinInfo(bool isInput, int32_t index, int32_t* related, int32_t* type);

  // Picture controls (IAMVideoProcAmp of the capture filter).
  HRESULT ProcAmpRange(int32_t property, int32_t* min, int32_t* max, int32_t* step,
                       int32_t* defaultValue, int32_t* caps);
  HRESULT ProcAmpSet(int32_t property, int32_t value, int32_t flags);
  HRESULT ProcAmpGet(int32_t property, int32_t* value, int32_t* flags);

  // Analogue video decoder (IAMAnalogVideoDecoder of the capture filter).
  static int32_t AvailableStandards();
  HRESULT SetStandard(int32_t standard);
  int32_t standard();
  int32_t vcrLocking();
  void SetVcrLocking(int32_t on);
  int32_t outputEnable();
  void SetOutputEnable(int32_t on);

  // What the streams are made from.
  EncoderSettings Encoder();
  Scene CurrentScene();
  bool VideoLocked();
  // Counts the encoder stop requests (property 41) so far.
  uint32_t stopRequests() const { return stopRequests_; }

  // Default pacing of new capture filters (true: real time on the graph
  // clock).
  bool paced() const { return paced_; }
  void SetPaced(bool paced) { paced_ = paced; }

  // The tone of the station at position index of the config.
  static double StationTone(int index);

 private:
  HRESULT RegisterAccess(bool write, const void* instance, uint32_t instanceLength, void* data,
                         uint32_t dataLength, uint32_t* returned);
  uint32_t ChipRegisterLocked(uint32_t reg) const;
  bool VideoLockedLocked() const;
  int ReceivedStationLocked() const;

  const BoxConfig config_;
  const std::shared_ptr<SharedBoxState> shared_;
  std::mutex lock_;
  EncoderPropertySet encoder_;
  VirtualBus bus_;
  std::array<uint8_t, 256> chipRegisters_{};
  CrossbarRouting crossbar_;
  PictureControls picture_;
  int32_t standard_;
  int32_t vcrLocking_ = 0;
  int32_t outputEnable_ = 1;
  std::atomic<bool> plugged_{true};
  std::atomic<bool> paced_{true};
  std::atomic<uint32_t> stopRequests_{0};
};

}  // namespace brisk
