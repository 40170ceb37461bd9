/*
 * Exercises the device register transports and the encoder control against fake devices, with no
 * hardware involved. FakeDevice records every property exchange, so each test checks the argument
 * checks, the byte offsets and the values that reach the device. The ManualClock counts requested
 * sleeps without waiting, which lets timing rules be asserted as exact millisecond totals.
 * BitBusDevice answers the bit-level bus one step at a time and logs each step, so a whole
 * transfer can be compared as a sequence.
 */
#include <gtest/gtest.h>

#include "device/BitLevelBus.h"
#include "device/BriskRegisterBus.h"
#include "device/DevicePropertyBus.h"
#include "device/EncoderControl.h"
#include "device/Gpio713x.h"
#include "platform/ManualClock.h"
#include "tests/device/FakeDevice.h"

namespace brisk {
namespace {

using test::FakeDevice;
using test::RegisterAccess;

TEST(DevicePropertyBusTest, ChecksArgumentsBeforeTouchingTheDevice) {
  DevicePropertyBus bus;
  uint8_t value = 0;
  uint8_t block[4] = {0xA0, 0, 0, 0};
  // Before Attach there is no device, so even a well-formed read fails rather than touching
  // anything.
  EXPECT_EQ(bus.ReadByte(0xA0, 0, &value), E_FAIL);  // no device yet
  EXPECT_EQ(bus.Attach(nullptr), E_POINTER);
  FakeDevice device;
  ASSERT_EQ(bus.Attach(&device), S_OK);
  EXPECT_EQ(bus.ReadByte(0xA0, 0, nullptr), E_POINTER);
  EXPECT_EQ(bus.ReadByte(0xA0, -1, &value), E_INVALIDARG);
  EXPECT_EQ(bus.WriteByte(0xA0, -5, 1), E_INVALIDARG);
  EXPECT_EQ(bus.WriteBlock(block, 1), E_INVALIDARG);
  EXPECT_EQ(bus.ReadBlock(block, 0), E_INVALIDARG);
  EXPECT_EQ(bus.ReadBlock(nullptr, 2), E_POINTER);
  // Every bad argument is rejected before any exchange is issued, so the fake must have recorded
  // none.
  EXPECT_TRUE(device.exchanges.empty());
}

TEST(DevicePropertyBusTest, LayoutsOfTheByteAndBlockProperties) {
  FakeDevice device;
  // The fake places the returned byte where each property layout keeps its data: offset 32 for
  // property 2 (byte reads) and 25 for property 6 (block reads).
  device.onGet = [](const Guid&, uint32_t id, const test::Exchange&, uint8_t* data) {
    if (id == 2) {
      data[32] = 0x5A;
    }
    if (id == 6) {
      data[25] = 0x77;
    }
    return S_OK;
  };
  DevicePropertyBus bus;
  bus.Attach(&device);
  uint8_t value = 0;
  ASSERT_EQ(bus.ReadByte(0xA2, 0x21, &value), S_OK);
  EXPECT_EQ(value, 0x5A);
  const auto& read = device.exchanges.back();
  EXPECT_EQ(read.set, kDevicePropertySet);
  EXPECT_EQ(read.instance.size(), 32u);
  EXPECT_EQ(read.data.size(), 56u);
  // Byte requests carry the device address at offset 24 and the register at offset 28, so 0xA2 and
  // 0x21 are expected there.
  EXPECT_EQ(read.data[24], 0xA2);
  EXPECT_EQ(read.data[28], 0x21);

  uint8_t block[2] = {0xC0, 0};  // a read sets the read bit
  ASSERT_EQ(bus.ReadBlock(block, 1), S_OK);
  EXPECT_EQ(device.exchanges.back().data[24], 0xC1);
  // A one-byte block read sends the address with its low bit set (0xC0 becomes 0xC1) and puts the
  // count 1 at offset 280.
  EXPECT_EQ(device.exchanges.back().data[280], 1);
  EXPECT_EQ(device.exchanges.back().instance.size(), 280u);
  ASSERT_EQ(bus.ReadBlock(block, 2), S_OK);
  EXPECT_EQ(block[1], 0x77);
  uint8_t write[3] = {0xC1, 0x12, 0x34};  // a write clears it
  ASSERT_EQ(bus.WriteBlock(write, 3), S_OK);
  // The write clears the low bit (0xC1 becomes 0xC0), and the second data byte 0x34 lands at
  // offset 26.
  EXPECT_EQ(device.exchanges.back().data[24], 0xC0);
  EXPECT_EQ(device.exchanges.back().data[26], 0x34);
  EXPECT_FALSE(device.exchanges.back().get);
}

TEST(DevicePropertyBusTest, GpioSetAlwaysPausesAndGpio713xSequence) {
  ManualClock clock;
  FakeDevice device;
  device.onSet = [](const Guid&, uint32_t id, const test::Exchange&) {
    // Failing property 4 shows that the pause after a GPIO set still happens when the set itself
    // fails: 100 ms is slept even though E_FAIL comes back.
    return id == 4 ? E_FAIL : S_OK;
  };
  DevicePropertyBus bus(DevicePropertyBus::Lock::kGpioNamed, clock);
  bus.Attach(&device);
  EXPECT_EQ(bus.SetGpio(0x1000, 0x3000), E_FAIL);
  EXPECT_EQ(clock.SleptMs(), 100u);

  device.exchanges.clear();
  DevicePropertyBus chip(DevicePropertyBus::Lock::kLocal, clock);
  chip.Attach(&device);
  Gpio713x gpio(chip, clock);
  // The clock is shared with the first bus, so 120 ms is the earlier 100 ms plus the 20 ms wait
  // passed here.
  ASSERT_EQ(gpio.GpioWriteWait(0xAB, 0x5, 20), S_OK);
  std::vector<std::pair<uint32_t, uint32_t>> writes;
  for (const auto& e : device.exchanges) {
    uint32_t reg, value;
    // Each recorded exchange is decoded as a register at offset 24 and a value at offset 28.
    std::memcpy(&reg, e.data.data() + 24, 4);
    std::memcpy(&value, e.data.data() + 28, 4);
    writes.emplace_back(reg, value);
  }
  EXPECT_EQ(writes, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {0x1B0, 0x5}, {0x1B0, 0x80000005}, {0x1B4, 0xAB}, {0x1B0, 0x80003000}}));
  EXPECT_EQ(clock.SleptMs(), 120u);
}

TEST(BriskRegisterBusTest, MapsBusOperationsToRegisterModes) {
  FakeDevice device;
  device.onGet = [](const Guid&, uint32_t, const test::Exchange&, uint8_t* data) {
    data[0] = 0x42;
    return S_OK;
  };
  BriskRegisterBus bus;
  ASSERT_EQ(bus.Attach(&device), S_OK);
  uint8_t value = 0;
  // Register 31 sent to address 0x40 is issued with bus 33 and mode 1.
  ASSERT_EQ(bus.ReadByte(0x40, 31, &value), S_OK);
  auto access = RegisterAccess::From(device.exchanges.back());
  EXPECT_EQ(access.bus, 33u);  // the encoder chip itself
  EXPECT_EQ(access.mode, 1);
  EXPECT_EQ(access.reg, 31u);
  EXPECT_EQ(device.exchanges.back().instance.size(), 9u);
  ASSERT_EQ(bus.ReadByte(0xA2, 0x20, &value), S_OK);
  access = RegisterAccess::From(device.exchanges.back());
  // The 8-bit address 0xA2 is shifted down to the 7-bit bus number 0x51.
  EXPECT_EQ(access.bus, 0x51u);
  EXPECT_EQ(access.mode, 3);
  ASSERT_EQ(bus.Receive(0xC1, &value), S_OK);
  EXPECT_EQ(RegisterAccess::From(device.exchanges.back()).mode, 33);
  EXPECT_EQ(value, 0x42);
  // For this block the first byte 0xC0 gives bus 0x60, bytes 1 and 2 form register 0x0572, and
  // bytes 3 and 4 form the value 0xCE01 written in mode 10.
  uint8_t tune[5] = {0xC0, 0x05, 0x72, 0xCE, 0x01};
  ASSERT_EQ(bus.WriteBlock(tune, 5), S_OK);
  const auto& word = device.exchanges.back();
  access = RegisterAccess::From(word);
  EXPECT_EQ(access.bus, 0x60u);
  EXPECT_EQ(access.mode, 10);
  EXPECT_EQ(access.reg, 0x0572u);
  uint32_t written;
  std::memcpy(&written, word.data.data(), 4);
  EXPECT_EQ(written, 0xCE01u);
}

// The bit-level transport against a device that keeps the bus in memory.
class BitBusDevice : public BaseFilter, public IKsDeviceControl {
 public:
  // With no clock the device returns at once; with one, each set step advances it 150 ms.
  explicit BitBusDevice(ManualClock* clock = nullptr) : BaseFilter(Guid{}), clock_(clock) {}
  void* QueryInterface(const Guid& iid) override {
    return iid == IKsDeviceControl::kIid ? static_cast<IKsDeviceControl*>(this)
                                         : BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 0; }
  Pin* GetPin(int) override { return nullptr; }
  HRESULT KsSynchronousDeviceControl(uint32_t ioctl, void* in, uint32_t inLength, void*, uint32_t,
                                     uint32_t*) override {
    EXPECT_EQ(ioctl, IOCTL_KS_PROPERTY);
    auto* b = static_cast<uint8_t*>(in);
    uint32_t id, flags, value;
    std::memcpy(&id, b + 16, 4);
    std::memcpy(&flags, b + 20, 4);
    std::memcpy(&value, b + 24, 4);
    // Property 4 requests are 120 bytes long and all others are 328.
    EXPECT_EQ(inLength, id == 4 ? 120u : 328u);
    if (flags == 2) {
      // A set of property 4 logs S for value 1 and P otherwise. Other sets log R when bit 0x200 is
      // set, or W followed by the low byte.
      log.push_back(id == 4 ? (value == 1 ? "S" : "P")
                            : (value & 0x200 ? "R" : "W" + std::to_string(value & 0xFF)));
      if (clock_ != nullptr) {
        clock_->Advance(150);
      }
      // A read step stages 0x99 and any other step stages 1, and the following get copies that
      // value back at offset 24.
      result_ = value & 0x200 ? 0x99 : 1;
    } else {
      std::memcpy(b + 24, &result_, 4);
    }
    return S_OK;
  }
  std::vector<std::string> log;

 private:
  ManualClock* clock_;
  uint32_t result_ = 0;
};

TEST(BitLevelBusTest, ByteReadIsTheFullConditionSequence) {
  BitBusDevice device;
  BitLevelBus bus;
  ASSERT_EQ(bus.Attach(&device), S_OK);
  uint8_t value = 0;
  ASSERT_EQ(bus.ReadByte(0xA0, 0x21, &value), S_OK);
  EXPECT_EQ(value, 0x99);
  // Reading register 0x21 from 0xA0 writes 160 (0xA0), then 33 (0x21), repeats the start, writes
  // 161 (0xA1, the read address), reads, and ends.
  EXPECT_EQ(device.log, (std::vector<std::string>{"S", "W160", "W33", "S", "W161", "R", "P"}));
}

TEST(BitLevelBusTest, SlowBlockReadFails) {
  ManualClock clock;
  BitBusDevice device(&clock);  // 150 ms per step
  BitLevelBus bus(clock);
  bus.Attach(&device);
  uint8_t block[2] = {0xC0, 0};
  EXPECT_EQ(bus.ReadBlock(block, 2), E_FAIL);  // 4 steps, 600 ms for 2 bytes
}

TEST(EncoderControlTest, VideoLockWaitsFiftyReadsTenMillisecondsApart) {
  ManualClock clock;
  FakeDevice device;
  int reads = 0;
  device.onGet = [&](const Guid&, uint32_t, const test::Exchange& e, uint8_t* data) {
    ++reads;
    EXPECT_EQ(RegisterAccess::From(e).reg, 31u);
    data[0] = 0x40;  // no lock
    return S_OK;
  };
  EncoderControl encoder(&device);
  EXPECT_FALSE(encoder.WaitVideoLock(clock));
  EXPECT_EQ(reads, 50);
  // 50 reads with 10 ms between consecutive ones give 49 sleeps, which is 490 ms.
  EXPECT_EQ(clock.SleptMs(), 490u);

  // The format fallback: nothing locks, so the device ends on its old format.
  std::vector<int32_t> formats;
  // Property 4 sets are taken as format changes, and the first four data bytes are recorded as the
  // format value.
  device.onSet = [&](const Guid&, uint32_t id, const test::Exchange& e) {
    if (id == 4) {
      int32_t v;
      std::memcpy(&v, e.data.data(), 4);
      formats.push_back(v);
    }
    return S_OK;
  };
  int32_t current = 1;
  EXPECT_FALSE(encoder.AutoTvEncodeFormat(clock, &current));
  // Format 0 is tried first; because nothing locks, format 1 is set back and the current format
  // stays 1.
  EXPECT_EQ(formats, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(current, 1);
}

}  // namespace
}  // namespace brisk
