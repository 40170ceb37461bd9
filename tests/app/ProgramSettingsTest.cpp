/*
 * Checks that program settings load from and save to the settings file in a data folder: defaults
 * without a file, partial files, a round trip of each field kind, the disk list and the clamp of
 * the current channel. kDefaultFile is the exact text a first save writes, with @ standing where
 * the data folder path goes; Expand puts the path in before the comparison.
 */
#include "app/ProgramSettings.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Key order and CRLF endings are part of the expectation, since two tests compare the whole saved
// file byte for byte.
const char kDefaultFile[] =
    "[Video]\r\nBrightness=114\r\nContrast=62\r\nHue=0\r\nSaturation=66\r\nSharpness=8\r\n"
    "[Record]\r\nRecord Format=DVD\r\nRecord Path=@/video\r\nRecord Folder=video\r\n"
    "RecordRecMode=0\r\n"
    "[TVEncodeFormat]\r\nTVEncodeFormat=1\r\n"
    "[ControlManagerType]\r\nControlManagerType=4\r\n"
    "[MMSource]\r\nMMSource=2\r\n"
    "[Snap Path]\r\nPath=@/picture\r\nFolder=picture\r\nQuality=90\r\nSnapBmp=0\r\n"
    "[SysTray]\r\nAuto Run=1\r\n"
    "[ShowPic]\r\nShowPic=1\r\nPic Directory=@/picture\r\nVideo Directory=@/video\r\n"
    "[Disk]\r\nReservedSpace=600\r\nMaxLength=120\r\nNoSpaceStop=1\r\nMaxStop=1\r\n"
    "NoDiskSpace=0\r\nValidDisk=\r\n"
    "[USB2.0]\r\nUSB2.0=1\r\n"
    "[Video SizeWH]\r\nbSizeWH=1\r\n"
    "[TV]\r\nCurrent=0\r\nFavor=0\r\nReserveName=0\r\nCityName=\r\nCountry=86\r\n"
    "TableType=0\r\nTestTime=5\r\nStandard=256\r\n";

// The search resumes after the inserted path, so an @ inside dir is not replaced again; e.g.
// "@/video" with dir "/tmp/a" becomes "/tmp/a/video".
std::string Expand(std::string text, const std::string& dir) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir.size())) {
    text.replace(at, 1, dir);
  }
  return text;
}

TEST(ProgramSettingsTest, NoFileKeepsDefaultsAndFirstSaveWritesEveryKeyInOrder) {
  TempDir dir;
  ProgramSettings settings(dir.path());
  // A missing file makes Load return false, but the defaults stay, with paths built from the
  // folder given to the constructor.
  EXPECT_FALSE(LoadSettings(settings, dir.path()));
  EXPECT_EQ(settings.recordPath, dir.path() + "/video");
  EXPECT_EQ(settings.videoDirectory, settings.recordPath);
  EXPECT_EQ(settings.picDirectory, dir.path() + "/picture");
  ASSERT_TRUE(SaveSettings(settings, dir.path()));
  EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)), Expand(kDefaultFile, dir.path()));
}

TEST(ProgramSettingsTest, PartialFileChangesOnlyItsKeys) {
  TempDir dir;
  // LF-only endings are read; the save then rewrites every key with CRLF.
  WriteFile(dir.File(kSettingsFileName), "[Disk]\nMaxLength=60\n");
  ProgramSettings settings(dir.path());
  EXPECT_TRUE(LoadSettings(settings, dir.path()));
  EXPECT_EQ(settings.maxLength, 60);
  ASSERT_TRUE(SaveSettings(settings, dir.path()));
  std::string expected = Expand(kDefaultFile, dir.path());
  // 13 is the length of "MaxLength=120".
  expected.replace(expected.find("MaxLength=120"), 13, "MaxLength=60");
  EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)), expected);
}

TEST(ProgramSettingsTest, RoundTripOfEveryKindOfField) {
  TempDir dir;
  ProgramSettings out(dir.path());
  out.brightness = 200;
  out.recordFormat = "My Format 3";
  out.recordPath = "/srv/tv";
  out.sizeWH = 0;
  out.validDisk = {"/", "/media/disk2"};
  // The largest 32-bit unsigned value is written as "-1" and read back as 4294967295, the same 32
  // bits read as signed.
  out.country = 4294967295u;
  out.cityName = "Zürich";
  out.standard = 16;
  out.current = 7;
  ASSERT_TRUE(SaveSettings(out, dir.path()));

  IniFile raw(dir.File(kSettingsFileName));
  ASSERT_TRUE(raw.Load());
  std::string text;
  EXPECT_TRUE(raw.GetString("Disk", "ValidDisk", text));
  EXPECT_EQ(text, "/,/media/disk2");
  EXPECT_TRUE(raw.GetString("TV", "Country", text));
  EXPECT_EQ(text, "-1");

  ProgramSettings in(dir.path());
  // A stale entry must be replaced by the loaded list, not kept beside it.
  in.validDisk = {"stale"};
  ASSERT_TRUE(LoadSettings(in, dir.path()));
  EXPECT_EQ(in.brightness, 200);
  EXPECT_EQ(in.recordFormat, "My Format 3");
  EXPECT_EQ(in.recordPath, "/srv/tv");
  EXPECT_EQ(in.sizeWH, 0);
  EXPECT_EQ(in.validDisk, (std::vector<std::string>{"/", "/media/disk2"}));
  EXPECT_EQ(in.country, 4294967295u);
  EXPECT_EQ(in.cityName, "Zürich");
  EXPECT_EQ(in.standard, 16);
  EXPECT_EQ(in.current, 7);
}

TEST(ProgramSettingsTest, LoadEmptiesDiskListAndSaveDropsForeignLines) {
  TempDir dir;
  WriteFile(dir.File(kSettingsFileName),
            "// comment\r\n[Disk]\r\nValidDisk=C:\\,D:\\\r\nExtra=1\r\n[Other]\r\nk=v\r\n");
  ProgramSettings settings(dir.path());
  settings.validDisk = {"old"};
  ASSERT_TRUE(LoadSettings(settings, dir.path()));
  EXPECT_EQ(settings.validDisk, (std::vector<std::string>{"C:\\", "D:\\"}));
  ASSERT_TRUE(SaveSettings(settings, dir.path()));
  const std::string saved = ReadFile(dir.File(kSettingsFileName));
  EXPECT_NE(saved.find("ValidDisk=C:\\,D:\\\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("Extra"), std::string::npos);
  EXPECT_EQ(saved.find("[Other]"), std::string::npos);
  EXPECT_EQ(saved.find("comment"), std::string::npos);

  // A list key that is missing leaves the list empty.
  WriteFile(dir.File(kSettingsFileName), "[Disk]\r\n");
  ASSERT_TRUE(LoadSettings(settings, dir.path()));
  EXPECT_TRUE(settings.validDisk.empty());
}

TEST(ProgramSettingsTest, SaveIntoMissingFolderFailsAndWritesNothing) {
  TempDir dir;
  ProgramSettings settings(dir.path());
  // Only the false result is checked here.
  EXPECT_FALSE(SaveSettings(settings, dir.path() + "/missing"));
}

TEST(ProgramSettingsTest, CurrentChannelClamp) {
  struct Case {
    int current;
    int count;
    int expected;
  } cases[] = {
      {-1, 10, 9}, {-5, 10, 9}, {3, 10, 3}, {9, 10, 9}, {10, 10, 9},
      {50, 10, 9}, {0, 1, 0},   {0, 0, -1}, {5, 0, -1},
  };
  for (const Case& c : cases) {
    ProgramSettings settings("/x");
    settings.current = c.current;
    ClampCurrentChannel(settings, c.count);
    EXPECT_EQ(settings.current, c.expected) << c.current << " of " << c.count;
  }
}

}  // namespace
}  // namespace brisk
