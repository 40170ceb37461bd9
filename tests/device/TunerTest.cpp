/*
 * Exercises the tuner layer without hardware: MemoryBus implements I2cBus with a set of answering
 * addresses, a byte table for single reads, a status byte copied into block reads and a log of
 * block writes. The tests check the frames TunerDriver builds for TV and FM frequencies, how
 * AssignTunerAddresses picks read and write addresses from the devices that answer, the lock and
 * centring checks on the status byte, the identity fallbacks read from the EEPROM, crossbar roles
 * by pin count with FakeCrossbar logging each route, and the picture control ranges.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "device/CrossbarFilter.h"
#include "device/DeviceIdentity.h"
#include "device/PictureControls.h"
#include "device/TunerDriver.h"
#include "graph/DeviceInterfaces.h"

namespace brisk {
namespace {

// A bus with devices at some addresses and memory for reads.
class MemoryBus : public I2cBus {
 public:
  // ReadBlock looks up the address in b[0] with its low bit set, so a block read aimed at 0xC0
  // succeeds when 0xC1 answers.
  std::set<uint8_t> answering;
  std::map<std::pair<uint8_t, int>, uint8_t> bytes;  // (address, sub-address) -> byte
  std::vector<std::vector<uint8_t>> writes;
  uint8_t status = 0;
  bool failReads = false;

  HRESULT Attach(BaseFilter*) override { return S_OK; }
  HRESULT SetByte(uint8_t) override { return S_OK; }
  HRESULT ReadByte(uint8_t a, int32_t sub, uint8_t* out) override {
    if (failReads) {
      return E_FAIL;
    }
    // Cells never set read as 0 and still succeed.
    auto it = bytes.find({a, sub});
    *out = it != bytes.end() ? it->second : 0;
    return S_OK;
  }
  HRESULT WriteByte(uint8_t, int32_t, uint8_t) override { return S_OK; }
  HRESULT ReadBlock(uint8_t* b, int32_t length) override {
    if (!answering.contains(b[0] | 1) || failReads) {
      return E_FAIL;
    }
    // Every byte after the address byte becomes status, so a test drives the reading through
    // status alone.
    for (int i = 1; i < length; ++i)
      b[i] = status;
    return S_OK;
  }
  // Logs each frame whole, address byte included, and always succeeds.
  HRESULT WriteBlock(uint8_t* b, int32_t length) override {
    writes.emplace_back(b, b + length);
    return S_OK;
  }
  HRESULT SetAux(uint32_t) override { return S_OK; }
  bool Probe(uint8_t a) override { return answering.contains(a); }
};

// Fails the test when the code has no model, yet still returns the default-constructed params.
TunerModelParams Model(int code) {
  TunerModelParams m;
  EXPECT_TRUE(FindTunerModel(code, &m));
  return m;
}

TEST(TunerTest, TvBytesClampTheRangeAndPickTheBand) {
  TunerDriver tuner(Model(4), nullptr);
  struct Case {
    int32_t kHz;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // N = (f + 38900) * 0.016
      {40000, {0xC0, 0x05, 0x72, 0xCE, 0x01}},   // tuned as 48250
      {900000, {0xC0, 0x38, 0x62, 0xCE, 0x08}},  // tuned as 863250
      {170000, {0xC0, 0x0D, 0x0E, 0xCE, 0x02}},  // mid band from the split on
      {169999, {0xC0, 0x0D, 0x0E, 0xCE, 0x01}}, {450000, {0xC0, 0x1E, 0x8E, 0xCE, 0x08}},
  };
  // For 48250: (48250 + 38900) * 0.016 = 1394.4, giving 1394 = 0x0572, sent high byte first after
  // 0xC0 and followed by 0xCE and the band byte. 40000 is raised to 48250 and 900000 lowered to
  // 863250; 169999 and 170000 share the divider 0x0D0E but get band bytes 0x01 and 0x02.
  for (const Case& c : cases) {
    EXPECT_EQ(tuner.TvBytes(c.kHz), c.bytes) << c.kHz;
  }
  TunerDriver fm(Model(10), nullptr);
  // (100000 + 10700) * 0.032 = 3542.4
  EXPECT_EQ(fm.RadioBytes(100000), (std::vector<uint8_t>{0xC0, 0x0D, 0xD6, 0x8A, 0xA5}));
  // 200000 is lowered to 108000, so both give the same frame.
  EXPECT_EQ(fm.RadioBytes(200000), fm.RadioBytes(108000));
  EXPECT_EQ(Model(10).tvControl, 0xC8);
  EXPECT_EQ(Model(14).centredReading(), 3);
  EXPECT_EQ(Model(4).centredReading(), 2);
  EXPECT_EQ(Model(58).radioCentre, 3);
  // Code 0 is unknown, and a null output pointer is accepted.
  EXPECT_FALSE(FindTunerModel(0, nullptr));
  EXPECT_EQ(TunerModelName(4), "TCL2002MI_3");
}

TEST(TunerTest, AddressSearchByNumberOfAnsweringDevices) {
  struct Case {
    std::vector<uint8_t> answering;
    bool found;
    uint8_t read, write;
  } cases[] = {
      {{}, false, 0xC1, 0xC0},
      {{0xC3}, true, 0xC3, 0xC0},
      {{0xC0, 0xC1}, true, 0xC1, 0xC0},
      {{0x42, 0x43, 0xC2, 0xC3}, true, 0xC3, 0xC2},
      {{0x42, 0x43, 0x87, 0xBA}, true, 0x87, 0xC0},
      {{0x42, 0x61, 0x62}, true, 0x61, 0x60},
  };
  // found is false only for the empty list, which keeps the defaults 0xC1 and 0xC0; a lone 0xC3
  // sets the read address but leaves the write address at 0xC0.
  for (const Case& c : cases) {
    TunerModelParams m = Model(4);
    EXPECT_EQ(AssignTunerAddresses(c.answering, &m), c.found);
    EXPECT_EQ(m.readAddress, c.read);
    EXPECT_EQ(m.writeAddress, c.write);
  }
  MemoryBus bus;
  bus.answering = {0xA2, 0xA3, 0xC0, 0xC1};
  // The address passed in, 0xA2, and 0xA3 are both left out of the scan result.
  EXPECT_EQ(ScanBus(&bus, 0xA2), (std::vector<uint8_t>{0xC0, 0xC1}));
}

TEST(TunerTest, StatusNeedsLockAndGivesTheReading) {
  MemoryBus bus;
  bus.answering = {0xC1};
  TunerDriver tuner(Model(4), &bus);
  tuner.model().readAddress = 0xC1;
  uint8_t reading = 9;
  bus.status = 0x02;  // not locked
  EXPECT_FALSE(tuner.ReadTunerStatus(&reading));
  // 0x42 passes the lock check that 0x02 failed, and its low bits give the reading 2.
  bus.status = 0x42;
  EXPECT_TRUE(tuner.ReadTunerStatus(&reading));
  EXPECT_EQ(reading, 2);
  EXPECT_TRUE(tuner.IsTvCentred());
  // The reading 3 differs from model 4's centred reading of 2.
  bus.status = 0x43;
  EXPECT_FALSE(tuner.IsTvCentred());
  ASSERT_TRUE(tuner.SetTvFrequency(48250));
  // The frame matches the 48250 case above.
  EXPECT_EQ(bus.writes.back(), (std::vector<uint8_t>{0xC0, 0x05, 0x72, 0xCE, 0x01}));
  // Model 4 has no FM: nothing is sent and the call says so.
  EXPECT_FALSE(tuner.SetRadioFrequency(100000));
  // The write log still holds only the one TV frame.
  EXPECT_EQ(bus.writes.size(), 1u);
}

TEST(TunerTest, IdentityFromTheEeprom) {
  struct Case {
    uint8_t region, model;
    char wantRegion;
    int wantModel;
  } cases[] = {{'P', 14, 'P', 14}, {'Q', 0xFF, 'N', 4}, {'X', 0, 'X', 4}, {0, 92, 'N', 92}};
  // Region is read from sub-address 0x20 and model from 0x21: 'Q' with model 0xFF gives 'N' and 4,
  // 'X' with model 0 keeps 'X' but gets 4, and a region byte of 0 becomes 'N'.
  for (const Case& c : cases) {
    MemoryBus bus;
    bus.bytes[{0xA2, 0x20}] = c.region;
    bus.bytes[{0xA2, 0x21}] = c.model;
    DeviceIdentity id;
    ASSERT_TRUE(ReadDeviceIdentity(bus, 0xA2, &id));
    EXPECT_EQ(id.region, c.wantRegion);
    EXPECT_EQ(id.tunerModel, c.wantModel);
  }
  MemoryBus broken;
  broken.failReads = true;
  DeviceIdentity id;
  // With every read failing, ReadDeviceIdentity returns false.
  EXPECT_FALSE(ReadDeviceIdentity(broken, 0xA0, &id));
}

// A crossbar that counts the routes it was asked for.
class FakeCrossbar : public BaseFilter, public IAMCrossbar {
 public:
  explicit FakeCrossbar(int inputs) : BaseFilter(Guid{}), inputs_(inputs) {}
  void* QueryInterface(const Guid& iid) override {
    return iid == IAMCrossbar::kIid ? static_cast<IAMCrossbar*>(this)
                                    : BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 0; }
  Pin* GetPin(int) override { return nullptr; }
  // Always two outputs, and inputs_ inputs.
  HRESULT get_PinCounts(int32_t* out, int32_t* in) override {
    *out = 2;
    *in = inputs_;
    return S_OK;
  }
  HRESULT CanRoute(int32_t, int32_t) override { return S_OK; }
  HRESULT Route(int32_t out, int32_t in) override {
    routes.emplace_back(out, in);
    return S_OK;
  }
  HRESULT get_IsRoutedTo(int32_t, int32_t*) override { return E_NOTIMPL; }
  HRESULT get_CrossbarPinInfo(bool, int32_t, int32_t*, int32_t*) override { return E_NOTIMPL; }
  std::vector<std::pair<int32_t, int32_t>> routes;

 private:
  int inputs_;
};

TEST(CrossbarTest, RolesByPinCountAndRoutingChecks) {
  CrossbarMap six = CrossbarMap::ForPinCount(6);
  EXPECT_EQ(six.video, (std::array<int32_t, 3>{2, 0, 1}));
  // -1 marks a role this pin count does not have.
  EXPECT_EQ(six.audio, (std::array<int32_t, 3>{4, 3, -1}));
  CrossbarMap five = CrossbarMap::ForPinCount(5);
  EXPECT_EQ(five.video[0], -1);  // no tuner role
  EXPECT_EQ(five.audio, (std::array<int32_t, 3>{-1, 2, -1}));

  auto crossbar = std::make_shared<FakeCrossbar>(3);
  CrossbarFilter wrapper(nullptr);
  ASSERT_TRUE(wrapper.BindFilter(crossbar));
  wrapper.OnCreated();  // no pins: the five-pin roles
  // The wrapper takes the input first and the output second: Route(2, 1) reaches the crossbar as
  // output 1, input 2, the first logged pair.
  EXPECT_TRUE(wrapper.Route(2, 1));
  // Input 3 is past the three inputs, output 2 past the two outputs, and -1 is negative, so none
  // of these is forwarded.
  EXPECT_FALSE(wrapper.Route(3, 0));
  EXPECT_FALSE(wrapper.Route(0, 2));
  EXPECT_FALSE(wrapper.Route(-1, 0));
  EXPECT_FALSE(wrapper.RouteVideo(0));  // the tuner role is absent
  // Role 2 of the five-pin map routes input 1 to output 0, the second logged pair.
  EXPECT_TRUE(wrapper.RouteVideo(2));
  EXPECT_EQ(crossbar->routes, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {0, 1}}));
}

TEST(PictureTest, RangesClampAndDefaults) {
  // Each property has its own range: brightness stops at 255, hue at -128 and sharpness at 15.
  EXPECT_EQ(ClampPicture(VideoProcAmp_Brightness, 300), 255);
  EXPECT_EQ(ClampPicture(VideoProcAmp_Hue, -200), -128);
  EXPECT_EQ(ClampPicture(VideoProcAmp_Sharpness, 16), 15);
  EXPECT_EQ(PictureRanges[1].defaultValue, 62);
  // A null filter gives E_FAIL.
  EXPECT_EQ(SetPictureProperty(nullptr, VideoProcAmp_Contrast, 5), E_FAIL);
}

}  // namespace
}  // namespace brisk
