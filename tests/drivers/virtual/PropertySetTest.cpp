/*
 * Checks the property sets that the capture filter exposes on a box started with no config file.
 * The tests cover which ids each set supports, how set values are validated and kept, and the
 * sizes of the GOP, bitrate and prefilter blocks. They also cover the device identity layout, and
 * that an unplugged box answers every call with kDeviceNotConnected. SetUp starts the box before
 * each test, and Props binds to its capture filter on first use.
 */
#include <array>

#include "tests/drivers/virtual/BoxFixture.h"

namespace brisk::test {
namespace {

// Short names for the support flags that QuerySupported reports.
constexpr uint32_t kGet = KSPROPERTY_SUPPORT_GET;
constexpr uint32_t kSet = KSPROPERTY_SUPPORT_SET;

class PropertySetTest : public BoxFixture {
 protected:
  void SetUp() override { StartBox(); }
};

TEST_F(PropertySetTest, QuerySupportedSaysWhatIsThere) {
  struct Case {
    Guid set;
    uint32_t id;
    uint32_t support;
  };
  // Ids 41 and 62 are set-only, device-set id 0 is get-only, and a support of 0 means the id is
  // absent.
  const Case cases[] = {
      {kEncoderPropertySet, 0, kGet | kSet},
      {kEncoderPropertySet, 1, kGet | kSet},
      {kEncoderPropertySet, 3, kGet | kSet},
      {kEncoderPropertySet, 4, kGet | kSet},
      {kEncoderPropertySet, 5, kGet | kSet},
      {kEncoderPropertySet, 6, kGet | kSet},
      {kEncoderPropertySet, 7, kGet | kSet},
      {kEncoderPropertySet, 11, kGet | kSet},
      {kEncoderPropertySet, 12, kGet | kSet},
      {kEncoderPropertySet, 13, kGet | kSet},
      {kEncoderPropertySet, 20, kGet | kSet},
      {kEncoderPropertySet, 41, kSet},
      {kEncoderPropertySet, 42, kGet | kSet},
      {kEncoderPropertySet, 62, kSet},
      {kEncoderPropertySet, 2, 0},
      {kEncoderPropertySet, 8, 0},
      {kEncoderPropertySet, 63, 0},
      {kDevicePropertySet, 0, kGet},
      {kDevicePropertySet, 2, 0},
      {kDevicePropertySet, 6, 0},
  };
  for (const Case& c : cases) {
    uint32_t support = 99;
    HRESULT hr = Props()->QuerySupported(c.set, c.id, &support);
    EXPECT_EQ(support, c.support) << c.id;
    // An id with no support flags must return E_PROP_ID_UNSUPPORTED, not S_OK.
    EXPECT_EQ(hr, c.support != 0 ? S_OK : E_PROP_ID_UNSUPPORTED) << c.id;
  }
  uint32_t support = 99;
  const Guid busSet = Guid::FromString("{C44A1A10-0A37-11D2-8328-006097BA83AB}");
  // An unknown set is refused as a whole, and support is zeroed rather than left at 99.
  EXPECT_EQ(Props()->QuerySupported(busSet, 4, &support), E_PROP_SET_UNSUPPORTED);
  EXPECT_EQ(support, 0u);
}

TEST_F(PropertySetTest, ValuesSetAreKeptAndRefusedOnesChangeNothing) {
  struct Case {
    uint32_t id;
    uint32_t good;
    uint32_t bad;
  };
  // Each row sets a good value and reads it back, then tries a bad one that must fail and leave
  // the good value in place. Property 0 runs twice with different pairs.
  const Case cases[] = {{0, 2, 7}, {0, 1, 3},  {3, 4, 5},  {4, 0, 2},
                        {7, 1, 2}, {11, 2, 3}, {12, 3, 4}, {13, 0, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetValue(c.id, c.good), S_OK) << c.id;
    EXPECT_EQ(GetValue(c.id), c.good) << c.id;
    EXPECT_EQ(SetValue(c.id, c.bad), E_INVALIDARG) << c.id;
    EXPECT_EQ(GetValue(c.id), c.good) << c.id;
  }
  // Property 5 is one byte: the layer II bitrate index.
  uint8_t instance[4] = {};
  uint8_t rate = 14;
  // A single byte with length 1 is accepted, and the Get below reports 1 byte returned.
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 5, instance, 4, &rate, 1), S_OK);
  rate = 15;
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 5, instance, 4, &rate, 1), E_INVALIDARG);
  uint8_t back = 0;
  uint32_t returned = 0;
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 5, instance, 4, &back, 1, &returned), S_OK);
  EXPECT_EQ(back, 14);
  EXPECT_EQ(returned, 1u);
}

TEST_F(PropertySetTest, GopAndBitrateBlocks) {
  uint8_t instance[4] = {};
  // Two 32-bit words: N, then M.
  uint32_t gop[2] = {12, 2};
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 6, instance, 4, gop, 8), S_OK);
  uint32_t bad[2] = {1, 3};  // M beyond N
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 6, instance, 4, bad, 8), E_INVALIDARG);
  uint32_t back[2] = {};
  uint32_t returned = 0;
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 6, instance, 4, back, 8, &returned), S_OK);
  EXPECT_EQ(back[0], 12u);
  EXPECT_EQ(back[1], 2u);

  // The short block: mode, 16-bit bitrate, peak, packed in 10 bytes.
  const uint8_t shortBlock[10] = {0, 0, 0, 0, 0xC0, 0x01, 0x98, 0x3A, 0, 0};  // CBR 448, 15000
  // The short block reads as mode 0, bitrate 0x01C0 = 448 and peak 0x3A98 = 15000, each 16-bit
  // field stored low byte first.
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 1, instance, 4, shortBlock, 10), S_OK);
  uint8_t longBack[18] = {};
  // Reading 18 bytes after a 10-byte set still returns 18, and the first 10 match what was set.
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 1, instance, 4, longBack, 18, &returned), S_OK);
  EXPECT_EQ(returned, 18u);
  EXPECT_EQ(0, std::memcmp(longBack, shortBlock, 10));
  // The long block adds mux rate and VBR padding.
  const uint8_t longBlock[18] = {1, 0,    0,    0, 0x08, 0x07, 0x98, 0x3A, 0,
                                 0, 0x10, 0x27, 0, 0,    5,    0,    0,    0};
  // Mode 1 with bitrate 0x0708 = 1800; the full compare shows the extra 8 bytes are kept exactly.
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 1, instance, 4, longBlock, 18), S_OK);
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 1, instance, 4, longBack, 18, &returned), S_OK);
  EXPECT_EQ(0, std::memcmp(longBack, longBlock, 18));
  // Too short, a bitrate of 0 and an unknown mode are refused.
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 1, instance, 4, shortBlock, 9), E_INVALIDARG);
  uint8_t zero[10] = {};
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 1, instance, 4, zero, 10), E_INVALIDARG);
  uint8_t mode2[10] = {2, 0, 0, 0, 0x08, 0x07, 0, 0, 0, 0};
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 1, instance, 4, mode2, 10), E_INVALIDARG);
}

TEST_F(PropertySetTest, PrefilterBlockStartsAtItsDefaultsAndIsKept) {
  uint8_t instance[4] = {};
  // 27 words of 4 bytes each, 108 bytes in all.
  std::array<uint32_t, 27> block{};
  uint32_t returned = 0;
  ASSERT_EQ(Props()->Get(kEncoderPropertySet, 42, instance, 4, block.data(), 108, &returned), S_OK);
  EXPECT_EQ(returned, 108u);
  const std::array<uint32_t, 27> defaults = {0,  0, 0,  255, 0, 255, 3, 1,  0, 0, 0, 200, 15, 15,
                                             48, 4, 21, 2,   0, 0,   0, 16, 2, 0, 0, 0,   0};
  EXPECT_EQ(block, defaults);
  for (size_t i = 0; i < block.size(); ++i) {
    block[i] = static_cast<uint32_t>(i * 3);
  }
  // Word i holds i*3, so word 26 holds 78 and any mixed-up word shows in the compare.
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 42, instance, 4, block.data(), 108), S_OK);
  std::array<uint32_t, 27> back{};
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 42, instance, 4, back.data(), 108, &returned), S_OK);
  EXPECT_EQ(back, block);
  // One byte short of 108 is refused.
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 42, instance, 4, block.data(), 107), E_INVALIDARG);
  // Property 62 takes its 8 bytes; it cannot be read.
  uint8_t zeros[8] = {};
  EXPECT_EQ(Props()->Set(kEncoderPropertySet, 62, instance, 4, zeros, 8), S_OK);
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 62, instance, 4, zeros, 8, &returned),
            E_PROP_ID_UNSUPPORTED);
}

TEST_F(PropertySetTest, DeviceIdentityFillsTheWordsAfterTheHeader) {
  uint8_t buffer[48];
  std::memset(buffer, 0xEE, sizeof buffer);
  uint32_t returned = 0;
  // One buffer serves as both the 24-byte instance and the 48-byte output, and its header bytes
  // are left as the caller wrote them.
  ASSERT_EQ(Props()->Get(kDevicePropertySet, 0, buffer, 24, buffer, 48, &returned), S_OK);
  // Each identity word is read as 16 bits, low byte first, at bytes 24-25 and 26-27.
  EXPECT_EQ(buffer[24] | buffer[25] << 8, BriskDevice::kIdentity[0]);
  EXPECT_EQ(buffer[26] | buffer[27] << 8, BriskDevice::kIdentity[1]);
  EXPECT_EQ(buffer[0], 0xEE);  // the header is the caller's
  // 27 bytes leaves no room for the second word, which ends at byte 28, so the call is refused.
  EXPECT_EQ(Props()->Get(kDevicePropertySet, 0, buffer, 24, buffer, 27, &returned), E_INVALIDARG);
}

TEST_F(PropertySetTest, AnUnpluggedBoxAnswersNothing) {
  // Props binds and caches the filter while the box is still plugged.
  ASSERT_NE(Props(), nullptr);
  ASSERT_TRUE(box_->SetPlugged(false));
  // Poll applies the unplug. After it, property calls and register reads alike return
  // kDeviceNotConnected.
  box_->Poll();
  uint32_t support = 99;
  EXPECT_EQ(Props()->QuerySupported(kEncoderPropertySet, 0, &support), kDeviceNotConnected);
  EXPECT_EQ(SetValue(0, 10), kDeviceNotConnected);
  uint32_t value = 0;
  EXPECT_EQ(ReadRegister(33, 0, 31, &value), kDeviceNotConnected);
}

}  // namespace
}  // namespace brisk::test
