/*
 * Checks the prefilter settings block two ways: as raw bytes and as the settings file.
 * PrefilterToBytes and PrefilterFromBytes must agree on a little-endian layout with one 32-bit
 * word per value. LoadPrefilter and SavePrefilter read and write the named keys of the file in the
 * given directory. Loading resets the block to PrefilterDefaults whenever the file is absent or
 * lacks dwDisableFilter. Saving writes every named key as a signed decimal, so values above the
 * signed range still come back unchanged.
 */
#include <gtest/gtest.h>

#include "record/PrefilterFile.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Expected file text for the defaults: one section, CRLF line ends and the 23 named keys in a
// fixed order; the four reserved words have no key.
const char kDefaultFile[] =
    "[Prefilter]\r\ndwDisableFilter=0\r\ndwMedianFilter=0\r\ndwMedianCoringLumaHi=0\r\n"
    "dwMedianCoringLumaLo=255\r\ndwMedianCoringChromaHi=0\r\ndwMedianCoringChromaLo=255\r\n"
    "dwLumaSpatialFlt=3\r\ndwChromaSpatialFlt=1\r\ndwDNRMode=0\r\ndwDNRSpatialFltLevel=0\r\n"
    "dwDNRTemporalFltLevel=0\r\ndwDNRSmoothFactor=200\r\ndwDNR_Ntlf_Max_Y=15\r\n"
    "dwDNR_Ntlf_Max_UV=15\r\ndwDNRTemporalMultFactor=48\r\ndwDNRTemporalAddFactor=4\r\n"
    "dwDNRSpatialMultFactor=21\r\ndwDNRSpatialSubFactor=2\r\ndwLumaNLTFLevel=0\r\n"
    "dwLumaNLTFCoEffIndex=0\r\ndwLumaNLTFCoEffValue=0\r\ndwVIMZoneWidth=16\r\n"
    "dwVIMZoneHeight=2\r\n";

PrefilterInfo Defaults() {
  PrefilterInfo info;
  PrefilterDefaults(info);
  return info;
}

TEST(PrefilterInfoTest, DefaultsAsOneLittleEndianBlock) {
  // Twenty-three named values come first, in declaration order, then four reserved words. The
  // reserved words are set to 1..4 just below, yet are expected as zero here, so PrefilterDefaults
  // clears them too.
  const uint32_t expected[kPrefilterValueCount] = {
      0, 0, 0, 255, 0, 255, 3, 1, 0, 0, 0, 200, 15, 15, 48, 4, 21, 2, 0, 0, 0, 16, 2, 0, 0, 0, 0};
  PrefilterInfo info;
  info.reserved = {1, 2, 3, 4};
  PrefilterDefaults(info);
  const auto bytes = PrefilterToBytes(info);
  for (std::size_t i = 0; i < kPrefilterValueCount; ++i) {
    // The top byte is widened before shifting because a promoted int shifted left by 24 could
    // overflow for bytes above 0x7F.
    const uint32_t v = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                       static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    EXPECT_EQ(v, expected[i]) << i;
  }
  PrefilterInfo odd = info;
  odd.dwVIMZoneHeight = 0x01020304;
  odd.reserved[3] = 0xFFFFFFFE;
  const auto oddBytes = PrefilterToBytes(odd);
  // dwVIMZoneHeight is value 22, so it spans bytes 88 to 91 with its low byte first; reserved[3]
  // is value 26 and starts at byte 104.
  EXPECT_EQ(oddBytes[88], 0x04);
  EXPECT_EQ(oddBytes[91], 0x01);
  EXPECT_EQ(oddBytes[104], 0xFE);
  EXPECT_EQ(PrefilterFromBytes(oddBytes), odd);
}

TEST(PrefilterFileTest, FileWithoutDisableFilterGivesTheDefaults) {
  TempDir dir;
  WriteFile(dir.File(kPrefilterFileName), "[Prefilter]\r\ndwMedianFilter=2\r\n");
  PrefilterInfo info;
  // The false result and the reset to defaults come from the missing dwDisableFilter key; the
  // dwMedianFilter line in the file has no effect.
  EXPECT_FALSE(LoadPrefilter(info, dir.path()));
  EXPECT_EQ(info, Defaults());
  info.dwMedianFilter = 9;
  // The field set to 9 just before is overwritten, so a failed load still resets the whole block.
  EXPECT_FALSE(LoadPrefilter(info, dir.path() + "/missing"));
  EXPECT_EQ(info, Defaults());
}

TEST(PrefilterFileTest, MissingKeysTakeTheirDefaultsAndNumbersReadUnsigned) {
  TempDir dir;
  WriteFile(dir.File(kPrefilterFileName),
            "[Prefilter]\r\ndwDisableFilter=1\r\ndwMedianCoringLumaLo=-1\r\ndwDNRMode=3\r\n"
            "dwDNRSpatialFltLevel=99\r\n");
  PrefilterInfo info;
  ASSERT_TRUE(LoadPrefilter(info, dir.path()));
  PrefilterInfo expected = Defaults();
  expected.dwDisableFilter = 1;
  // -1 in the file wraps to the largest 32-bit value instead of being refused.
  expected.dwMedianCoringLumaLo = 4294967295u;
  expected.dwDNRMode = 3;
  expected.dwDNRSpatialFltLevel = 99;  // out of the page's range, kept as it is
  EXPECT_EQ(info, expected);
}

TEST(PrefilterFileTest, SaveWritesTwentyThreeSignedKeysAndRoundTrips) {
  TempDir dir;
  ASSERT_TRUE(SavePrefilter(Defaults(), dir.path()));
  EXPECT_EQ(ReadFile(dir.File(kPrefilterFileName)), kDefaultFile);

  PrefilterInfo info = Defaults();
  info.dwMedianFilter = 3;
  info.dwLumaNLTFCoEffValue = 4294967295u;
  info.reserved = {7, 7, 7, 7};  // never stored
  ASSERT_TRUE(SavePrefilter(info, dir.path()));
  // 4294967295 is saved as -1, which the load below reads back as the same unsigned value.
  EXPECT_NE(ReadFile(dir.File(kPrefilterFileName)).find("dwLumaNLTFCoEffValue=-1\r\n"),
            std::string::npos);
  PrefilterInfo loaded;
  ASSERT_TRUE(LoadPrefilter(loaded, dir.path()));
  // Reserved words are not written to the file, so the loaded block has them zero.
  info.reserved = {};
  EXPECT_EQ(loaded, info);
}

}  // namespace
}  // namespace brisk
