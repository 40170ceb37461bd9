/*
 * Drives EncoderControl and CaptureDeviceFilter against FakeDevice, whose onSet and onGet
 * callbacks play the hardware: one keeps property 42's bytes for a round trip, IdentityDevice
 * answers only reads at the EEPROM address, and a third feeds a queue of GPIO words and logs GPIO
 * writes. Each test checks what the capture layer makes of those answers: the size and contents of
 * the prefilter block, the tuner model, address and region fallbacks, and the remote key and GPIO
 * mask and value.
 */
#include <gtest/gtest.h>

#include <deque>

#include "device/CaptureDeviceFilter.h"
#include "device/DevicePropertyBus.h"
#include "device/EncoderControl.h"
#include "platform/ManualClock.h"
#include "tests/device/FakeDevice.h"

namespace brisk {
namespace {

using test::FakeDevice;

TEST(HardwareTest, PrefilterBlockGoesOutWholeAndComesBack) {
  FakeDevice device;
  std::vector<uint8_t> stored;
  // Keeps the last payload sent as property 42 so the Get below can hand it back unchanged.
  device.onSet = [&](const Guid&, uint32_t id, const test::Exchange& e) {
    if (id == 42) {
      stored = e.data;
    }
    return S_OK;
  };
  device.onGet = [&](const Guid&, uint32_t, const test::Exchange&, uint8_t* data) {
    // Copies stored.size() bytes into the caller's buffer, which relies on the Get asking for at
    // least the 108 bytes the Set sent.
    std::memcpy(data, stored.data(), stored.size());
    return S_OK;
  };
  EncoderControl encoder(&device);
  PrefilterInfo info;
  PrefilterDefaults(info);
  ASSERT_TRUE(encoder.SetPrefilterInfo(info));
  // The defaults must go out as one 108-byte Set, not field by field.
  ASSERT_EQ(stored.size(), 108u);
  PrefilterInfo back{};
  ASSERT_TRUE(encoder.GetPrefilterInfo(&back));
  // Comparing through PrefilterToBytes makes every byte of the block, not just some fields,
  // survive the trip.
  EXPECT_EQ(PrefilterToBytes(back), PrefilterToBytes(info));
  // Once property 42 reports no support the read fails, while SetTvEncodeFormat below still
  // succeeds.
  device.unsupported.insert({kEncoderPropertySet, 42});
  EXPECT_FALSE(encoder.GetPrefilterInfo(&back));
  EXPECT_TRUE(encoder.SetTvEncodeFormat(1));
}

// A device whose I2C answers only at the EEPROM, with a model code of 0.
class IdentityDevice : public FakeDevice {
 public:
  IdentityDevice() {
    // Only property 2 is answered; every other Get fails.
    onGet = [](const Guid&, uint32_t id, const test::Exchange& e, uint8_t* data) {
      if (id != 2) {
        return E_FAIL;
      }
      // The address byte at offset 24 must be 0xA0 once its low bit is cleared, so 0xA0 and 0xA1
      // answer and any other address fails.
      const uint8_t address = e.data[24];
      if ((address & 0xFE) != 0xA0) {
        return E_FAIL;
      }
      data[32] = e.data[28] == 0x20 ? 'Z' : 0x00;  // an unknown region, model 0
      return S_OK;
    };
  }
};

TEST(HardwareTest, TunerFallsBackToModelFourAndRegionT) {
  auto device = std::make_shared<IdentityDevice>();
  CaptureDeviceFilter capture(nullptr, DeviceFamily::kVistar);
  ASSERT_TRUE(capture.BindFilter(device));
  capture.OnCreated();
  ASSERT_TRUE(capture.InitialiseHardware());
  EXPECT_EQ(capture.identity().tunerModel, 4);  // 0 reads as 4
  // The 'Z' answered at 0x20 does not survive; the identity reports 'N'.
  EXPECT_EQ(capture.identity().region, 'N');
  ASSERT_NE(capture.tuner(), nullptr);
  EXPECT_EQ(capture.tuner()->model().code, 4);
  // No tuner answered: the default addresses.
  EXPECT_EQ(capture.tuner()->model().readAddress, 0xC1);
  // CreateTuner(0) still returns a tuner and also changes the identity's region to 'T'.
  ASSERT_NE(capture.CreateTuner(0), nullptr);  // a code without a driver
  EXPECT_EQ(capture.identity().region, 'T');

  // An EEPROM that cannot be read still leaves a (model 4) tuner.
  auto silent = std::make_shared<FakeDevice>();
  CaptureDeviceFilter mute(nullptr, DeviceFamily::kVistar);
  // A plain FakeDevice has no onGet, so every read fails, yet InitialiseHardware must still
  // succeed.
  ASSERT_TRUE(mute.BindFilter(silent));
  mute.OnCreated();
  ASSERT_TRUE(mute.InitialiseHardware());
  ASSERT_NE(mute.tuner(), nullptr);
  EXPECT_EQ(mute.tuner()->model().code, 4);
  // Here the region is 'T' at once, unlike the 'N' of the device whose EEPROM answered.
  EXPECT_EQ(mute.identity().region, 'T');
}

// The Conexant remote: a pulse of GPIO words with bits 9-11 = 011.
TEST(HardwareTest, ConexantRemoteKeyIsTheLastPulseWordInverted) {
  ManualClock clock;
  auto device = std::make_shared<FakeDevice>();
  // 0x0600 sets bits 9 and 10, so bits 9-11 read 011 in both pulse words; their key bytes sit in
  // bits 16-23 (0xAB, then 0xCD), and the last one gives ~0xCD = 0x32. After the queue empties
  // every read returns 0x3000.
  std::deque<uint32_t> words = {0x00AB0600, 0x00CD0600, 0x00000000};
  std::vector<uint32_t> gpioWrites;
  device->onGet = [&](const Guid&, uint32_t id, const test::Exchange&, uint8_t* data) {
    if (id != 4) {
      return E_FAIL;
    }
    uint32_t word = words.empty() ? 0x3000 : words.front();
    if (!words.empty()) {
      words.pop_front();
    }
    // The GPIO word is placed at offset 28 of the reply buffer.
    std::memcpy(data + 28, &word, 4);
    return S_OK;
  };
  device->onSet = [&](const Guid&, uint32_t id, const test::Exchange& e) {
    if (id == 4) {
      uint32_t mask, value;
      // Mask comes from offset 24 and value from offset 28 of the Set payload, both logged in call
      // order.
      std::memcpy(&mask, e.data.data() + 24, 4);
      std::memcpy(&value, e.data.data() + 28, 4);
      gpioWrites.push_back(mask);
      gpioWrites.push_back(value);
    }
    return S_OK;
  };
  CaptureDeviceFilter capture(nullptr, DeviceFamily::kConexantIr);
  capture.BindFilter(device);
  capture.SetClock(clock);
  capture.SetBus(std::make_unique<DevicePropertyBus>(DevicePropertyBus::Lock::kGpioNamed, clock));
  capture.bus()->Attach(device.get());
  uint8_t key = 0;
  ASSERT_TRUE(capture.ReadRemoteKey(&key));
  EXPECT_EQ(key, static_cast<uint8_t>(~0xCD));
  // 0x3000 sets only bits 12 and 13, so bits 9-11 are clear: no pulse and no key.
  EXPECT_FALSE(capture.ReadRemoteKey(&key));  // 0x3000: no pulse

  // Selection 2 sets bits 12-13 to 10 and writes with the mutex's mask.
  ASSERT_TRUE(capture.SelectGpio(2, true));
  // Mask 0x7000 covers bits 12-14; value 0x2000 puts 10 in bits 12-13 and clears bit 14.
  EXPECT_EQ(gpioWrites, (std::vector<uint32_t>{0x7000, 0x2000}));
  gpioWrites.clear();
  ASSERT_TRUE(capture.SelectGpio(7, false));  // off
  // Selection 7 with false writes 0x3000 under mask 0x3000, setting bits 12-13 to 11.
  EXPECT_EQ(gpioWrites, (std::vector<uint32_t>{0x3000, 0x3000}));
}

}  // namespace
}  // namespace brisk
