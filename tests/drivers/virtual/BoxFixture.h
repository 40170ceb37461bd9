/*
 * Gives each test its own emulated box: a temporary program directory that may hold
 * VirtualBrisk.ini, a shared-state name unique to the test, and a private DeviceEnumerator that
 * the box registers its devices with. StartBox must run before any helper that touches the device.
 * Props binds the capture filter on first use and caches it in capture_, and the register and
 * value helpers all go through that cached property set. A test that restarts a box must clear
 * box_ and capture_ first, so that Props binds the new filter.
 */
#pragma once

// A box of its own for each test: a program directory with the test's
// config, a shared state no other test sees, and a private device
// enumerator. Helpers speak the register and encoder property layouts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "drivers/virtual/VirtualBrisk.h"
#include "drivers/virtual/VirtualCaptureFilter.h"
#include "graph/KsProperty.h"
#include "graph/MediaGuids.h"
#include "tests/platform/TempDir.h"

namespace brisk::test {

// Joins the process id with a per-process counter, so tests in parallel processes never share a
// state name, and neither do successive tests in one process.
inline std::string UniqueStateName() {
  static std::atomic<int> counter{0};
  return "VirtualBriskTest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

class BoxFixture : public ::testing::Test {
 protected:
  // The box is destroyed before its shared state is removed, so the box's last use of the state
  // comes before the removal.
  ~BoxFixture() override {
    box_.reset();
    SharedBoxState::Remove(stateName_);
  }

  // Starts the box with the config text (none: no file).
  void StartBox(const std::string* config = nullptr, bool paced = false) {
    // With no config nothing is written, and the program directory stays empty.
    if (config != nullptr) {
      WriteFile(dir_.File("VirtualBrisk.ini"), *config);
    }
    VirtualBriskOptions options;
    options.programDirectory = dir_.path();
    options.stateName = stateName_;
    options.enumerator = &enumerator_;
    options.paced = paced;
    box_ = VirtualBrisk::Start(options);
    ASSERT_TRUE(box_);
  }
  void StartBox(const std::string& config, bool paced = false) { StartBox(&config, paced); }

  // Binds the first device of a category, or null.
  std::shared_ptr<BaseFilter> Bind(const Guid& category) {
    std::vector<DeviceMoniker> devices;
    enumerator_.Enumerate(category, &devices);
    std::shared_ptr<BaseFilter> filter;
    if (!devices.empty()) {
      devices.front().BindToObject(&filter);
    }
    return filter;
  }
  std::shared_ptr<VirtualCaptureFilter> Capture() {
    return std::dynamic_pointer_cast<VirtualCaptureFilter>(Bind(CLSID_VideoInputDeviceCategory));
  }

  IKsPropertySet* Props() {
    // Bound once and then reused, so every helper talks to the same filter until a test clears
    // capture_.
    if (!capture_) {
      capture_ = Capture();
    }
    return Query<IKsPropertySet>(capture_);
  }

  HRESULT ReadRegister(uint32_t bus, uint8_t mode, uint32_t reg, uint32_t* value) {
    // The register address travels as a 9-byte instance: bus in bytes 0-3, mode in byte 4,
    // register in bytes 5-8. The value goes through property 20 as 4 bytes.
    uint8_t instance[9];
    Pack(instance, bus, mode, reg);
    uint32_t returned = 0;
    return Props()->Get(kEncoderPropertySet, 20, instance, sizeof instance, value, 4, &returned);
  }
  HRESULT WriteRegister(uint32_t bus, uint8_t mode, uint32_t reg, uint32_t value) {
    uint8_t instance[9];
    Pack(instance, bus, mode, reg);
    return Props()->Set(kEncoderPropertySet, 20, instance, sizeof instance, &value, 4);
  }
  // Tunes the way the device layer does: the 5-byte divider write.
  HRESULT Tune(double kHz, const TunerModel& model) {
    // Multiplying by 0.016 divides by 62.5, so n is the wanted frequency plus tvIfKHz, counted in
    // 62.5 kHz steps and truncated.
    auto n = static_cast<uint32_t>((kHz + model.tvIfKHz) * 0.016);
    // The write goes to writeAddress shifted right by one, in mode 10, with the divider as the
    // register number. The value carries the control byte above the band byte that BandFor picks.
    return WriteRegister(model.writeAddress >> 1, 10, n,
                         static_cast<uint32_t>(model.tvControl) << 8 | model.BandFor(kHz));
  }
  bool VideoLocked() {
    uint32_t value = 0;
    EXPECT_EQ(ReadRegister(33, 0, 31, &value), S_OK);
    // Bit 0x40 of register 31 on chip 33, read in mode 0, is clear while the picture is locked.
    return (value & 0x40) == 0;
  }

  HRESULT SetValue(uint32_t id, uint32_t value) {
    uint8_t instance[4] = {};
    return Props()->Set(kEncoderPropertySet, id, instance, 4, &value, 4);
  }
  uint32_t GetValue(uint32_t id) {
    uint8_t instance[4] = {};
    // If Get leaves the buffer untouched, this preset comes back; the EXPECT_EQ reports the
    // failing HRESULT.
    uint32_t value = 0xDEADBEEF;
    uint32_t returned = 0;
    EXPECT_EQ(Props()->Get(kEncoderPropertySet, id, instance, 4, &value, 4, &returned), S_OK);
    return value;
  }

  static void Pack(uint8_t* instance, uint32_t bus, uint8_t mode, uint32_t reg) {
    // memcpy keeps host byte order for both 32-bit fields.
    std::memcpy(instance, &bus, 4);
    instance[4] = mode;
    std::memcpy(instance + 5, &reg, 4);
  }

  TempDir dir_;
  std::string stateName_ = UniqueStateName();
  DeviceEnumerator enumerator_;
  std::unique_ptr<VirtualBrisk> box_;
  std::shared_ptr<VirtualCaptureFilter> capture_;
};

}  // namespace brisk::test
