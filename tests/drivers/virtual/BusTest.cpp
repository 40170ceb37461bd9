/*
 * Exercises the emulated two-wire bus behind encoder property 20. The tests cover which 7-bit
 * addresses answer, what the EEPROM holds, and how the tuner's status byte and the decoder's lock
 * bit follow the tuned divider. They also check which register modes are refused and how
 * remote-control keys queue in the shared state, including keys queued by the separate tool binary
 * started with posix_spawn. Every access uses the fixture's Pack layout, and tests that restart a
 * box drop box_ and capture_ first so that Props rebinds.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <set>

#include "drivers/virtual/TunerModel.h"
#include "tests/drivers/virtual/BoxFixture.h"

extern char** environ;

namespace brisk::test {
namespace {

class BusTest : public BoxFixture {
 protected:
  // 7-bit addresses that answer a byte read, through either read mode.
  std::set<uint32_t> Scan() {
    std::set<uint32_t> found;
    // Each of the 128 addresses is probed at register 0, once in mode 3 and once in plain-receive
    // mode 33. The two results must agree, and an address counts as present on the mode-3 result.
    for (uint32_t address = 0; address < 0x80; ++address) {
      uint32_t value = 0;
      HRESULT withSub = ReadRegister(address, 3, 0, &value);
      HRESULT plain = ReadRegister(address, 33, 0, &value);
      EXPECT_EQ(Succeeded(withSub), Succeeded(plain)) << address;
      if (Succeeded(withSub)) {
        found.insert(address);
      }
    }
    return found;
  }
  uint8_t Status() {
    uint32_t value = 0;
    // A plain receive from the tuner at 0x60 returns its status byte: bit 0x40 is the PLL lock and
    // the low three bits are the AFC reading.
    EXPECT_EQ(ReadRegister(0x60, 33, 0, &value), S_OK);
    return static_cast<uint8_t>(value);
  }
};

TEST_F(BusTest, OnlyTheEepromAndTheTunerAnswer) {
  StartBox();
  EXPECT_EQ(Scan(), (std::set<uint32_t>{0x51, 0x60}));
  // Writes to an empty address are not acknowledged either.
  EXPECT_EQ(WriteRegister(0x61, 2, 0, 0), E_FAIL);
  EXPECT_EQ(WriteRegister(0x60, 2, 0, 0), S_OK);
}

TEST_F(BusTest, TheTunerSitsWhereItsModelSaysAndABoxWithoutOneHasNone) {
  StartBox("[Box]\nTunerModel=32\n");
  // Model 32 puts the tuner at 0x61 instead of 0x60, and the EEPROM stays at 0x51.
  EXPECT_EQ(Scan(), (std::set<uint32_t>{0x51, 0x61}));
  // Both pointers are dropped before the restart, so Props binds the new box's capture filter
  // rather than the old one.
  box_.reset();
  capture_.reset();
  StartBox("[Box]\nTuner=0\n");
  EXPECT_EQ(Scan(), (std::set<uint32_t>{0x51}));
}

TEST_F(BusTest, EepromHoldsRegionAndTunerModel) {
  StartBox("[Box]\nRegion=T\nTunerModel=17\n");
  uint32_t region = 0;
  uint32_t model = 0;
  // Mode 3 sends the register as a sub-address before reading. 0x20 holds the region letter and
  // 0x21 the tuner model.
  ASSERT_EQ(ReadRegister(0x51, 3, 0x20, &region), S_OK);
  ASSERT_EQ(ReadRegister(0x51, 3, 0x21, &model), S_OK);
  EXPECT_EQ(region, static_cast<uint32_t>('T'));
  EXPECT_EQ(model, 17u);
  // A plain receive goes on from where the last read left off.
  uint32_t next = 0;
  ASSERT_EQ(ReadRegister(0x51, 3, 0x20, &region), S_OK);
  ASSERT_EQ(ReadRegister(0x51, 33, 0, &next), S_OK);
  EXPECT_EQ(next, 17u);
}

TEST_F(BusTest, TunerStatusAndVideoLockFollowTheTunedFrequency) {
  StartBox("[Stations]\nA=175250,Near\nB=200000,Far\n");
  const TunerModel& model = FindTunerModel(4);
  EXPECT_EQ(Status() & 0x40, 0) << "no lock before the first divider";
  EXPECT_FALSE(VideoLocked());
  struct Case {
    double kHz;
    int afc;  // reading in model 4's order: 4 far above ... 0 far below
    bool locked;
  };
  const Case cases[] = {
      {175250, 2, true},   {175300, 2, true},  {175125, 1, true},  {175375, 3, true},
      {175437.5, 3, true}, {175500, 4, false}, {174800, 0, false}, {176500, 4, false},
      {180000, 0, false},  {200000, 2, true},
  };
  // After every divider the PLL reports lock, but only frequencies near a station also lock the
  // picture. For example, 175437.5 kHz, 187.5 above station A, still locks with AFC 3, while
  // 175500 kHz, 250 above it, reads 4 and does not lock.
  for (const Case& c : cases) {
    ASSERT_EQ(Tune(c.kHz, model), S_OK);
    const uint8_t status = Status();
    EXPECT_EQ(status & 0x40, 0x40) << c.kHz;
    EXPECT_EQ(status & 7, c.afc) << c.kHz;
    EXPECT_EQ(VideoLocked(), c.locked) << c.kHz;
  }
}

TEST_F(BusTest, AfcReadingsComeInTheModelsOrder) {
  StartBox("[Box]\nTunerModel=14\n[Stations]\nA=175250,One\n");
  const TunerModel& model = FindTunerModel(14);
  // Model 14 reports far above 2, above 4, centred 3, below 1, far below 0.
  const std::pair<double, int> cases[] = {
      {175500, 2}, {175375, 4}, {175250, 3}, {175125, 1}, {174900, 0}};
  // These are the same offsets from the station as in the model-4 test, but the codes read back
  // differ, so the AFC reading depends on the configured model.
  for (auto [kHz, afc] : cases) {
    ASSERT_EQ(Tune(kHz, model), S_OK);
    EXPECT_EQ(Status() & 7, afc) << kHz;
  }
}

TEST_F(BusTest, AWrongBandByteLeavesThePllUnlocked) {
  StartBox("[Stations]\nA=175250,One\n");
  const TunerModel& model = FindTunerModel(4);
  // The divider is built by hand so the band byte can be forced to bandLow instead of the one
  // BandFor picks for 175250 kHz.
  auto n = static_cast<uint32_t>((175250 + model.tvIfKHz) * 0.016);
  ASSERT_EQ(WriteRegister(0x60, 10, n, uint32_t{model.tvControl} << 8 | model.bandLow), S_OK);
  // With the wrong band byte the lock bit stays clear, even though the divider itself is right.
  EXPECT_EQ(Status() & 0x40, 0);
  EXPECT_FALSE(VideoLocked());
  // At the band split either band byte is right: the caller chose it from a
  // frequency up to one step above the tuned one.
  ASSERT_EQ(Tune(170000, model), S_OK);
  EXPECT_EQ(Status() & 0x40, 0x40);
}

TEST_F(BusTest, ExternalInputsLockWhenTheyCarryASignal) {
  for (bool signal : {true, false}) {
    box_.reset();
    capture_.reset();
    // Each pass releases the previous box and filter, then starts a fresh box whose config sets
    // InputSignal.
    StartBox(std::string("[Box]\nInputSignal=") + (signal ? "1" : "0") + "\n");
    auto crossbarFilter = Bind(AM_KSCATEGORY_CROSSBAR);
    auto* crossbar = Query<IAMCrossbar>(crossbarFilter);
    ASSERT_NE(crossbar, nullptr);
    ASSERT_EQ(crossbar->Route(0, 0), S_OK);  // composite
    EXPECT_EQ(VideoLocked(), signal);
    ASSERT_EQ(crossbar->Route(0, 1), S_OK);  // S-Video
    EXPECT_EQ(VideoLocked(), signal);
  }
}

TEST_F(BusTest, RegisterModesOutsideTheTableAreRefused) {
  StartBox();
  uint32_t value = 0;
  EXPECT_EQ(ReadRegister(33, 2, 0, &value), E_INVALIDARG);    // mode 2 writes
  EXPECT_EQ(ReadRegister(40, 1, 0, &value), E_FAIL);          // no chip there
  EXPECT_EQ(ReadRegister(33, 1, 256, &value), E_INVALIDARG);  // 8-bit registers
  EXPECT_EQ(WriteRegister(33, 1, 31, 0), E_INVALIDARG);       // the status is read-only
  EXPECT_EQ(WriteRegister(33, 1, 7, 0x5A), S_OK);
  EXPECT_EQ(ReadRegister(33, 1, 7, &value), S_OK);
  EXPECT_EQ(value, 0x5Au);
  EXPECT_EQ(WriteRegister(0x51, 3, 0, 0), E_INVALIDARG);  // mode 3 reads
  // An instance one byte shorter than Pack's 9 bytes is refused.
  uint8_t shortInstance[8] = {};
  uint32_t returned = 0;
  EXPECT_EQ(Props()->Get(kEncoderPropertySet, 20, shortInstance, 8, &value, 4, &returned),
            E_INVALIDARG);
}

TEST_F(BusTest, AKeyIsReadOnceThroughTheRemoteRegisters) {
  StartBox();
  // Preset to 9 so the first read is seen to overwrite it with 0.
  uint32_t waiting = 9;
  ASSERT_EQ(ReadRegister(93, 1, 48, &waiting), S_OK);
  EXPECT_EQ(waiting, 0u);
  ASSERT_TRUE(box_->InjectKey(0x2A));
  ASSERT_EQ(ReadRegister(93, 1, 48, &waiting), S_OK);
  EXPECT_EQ(waiting, 1u);
  ASSERT_EQ(ReadRegister(93, 1, 48, &waiting), S_OK);
  EXPECT_EQ(waiting, 1u) << "reading 48 leaves the key";
  uint32_t code = 0;
  // Reading register 49 takes the code off the queue, so the next count read is 0.
  ASSERT_EQ(ReadRegister(93, 1, 49, &code), S_OK);
  EXPECT_EQ(code, 0x2Au);
  ASSERT_EQ(ReadRegister(93, 1, 48, &waiting), S_OK);
  EXPECT_EQ(waiting, 0u);
}

// Returns the tool's exit status, or -1 if it could not be spawned or did not exit normally. args
// is copied so argv can point at mutable buffers, and the tool inherits this process's
// environment.
int RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = BRISK_VIRTUAL_TOOL;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BusTest, AKeyInjectedByAnotherProgramIsReadExactlyOnce) {
  StartBox();
  // --name points the tool at this test's shared state, so both codes land in the queue this box
  // reads.
  ASSERT_EQ(RunTool({"--name", stateName_, "key", "17", "0x80"}), 0);
  std::vector<uint32_t> codes;
  // Five polls are more than the two queued keys, so the extra polls must find nothing. This shows
  // each key is delivered once and in order.
  for (int i = 0; i < 5; ++i) {
    uint32_t waiting = 0;
    ASSERT_EQ(ReadRegister(93, 1, 48, &waiting), S_OK);
    if (waiting == 1) {
      uint32_t code = 0;
      ASSERT_EQ(ReadRegister(93, 1, 49, &code), S_OK);
      codes.push_back(code);
    }
  }
  EXPECT_EQ(codes, (std::vector<uint32_t>{17, 0x80}));
  // The tool refuses code 256 with exit status 2.
  EXPECT_EQ(RunTool({"--name", stateName_, "key", "256"}), 2);
  uint32_t waiting = 0;
  ASSERT_EQ(ReadRegister(93, 1, 48, &waiting), S_OK);
  EXPECT_EQ(waiting, 0u) << "a refused code queues nothing";
}

}  // namespace
}  // namespace brisk::test
