#pragma once

#include <string>
#include <vector>

namespace brisk {

// The persistent user settings of the main program, kept in
// "Mpeg2Param.ini" in the program directory. Fields are in the order the file
// holds them; integers are signed 32-bit unless stated, flags are 0/1.
struct ProgramSettings {
  // Defaults; the paths are built on programDirectory.
  explicit ProgramSettings(const std::string& programDirectory);

  // [Video]
  int brightness = 114;
  int contrast = 62;
  int hue = 0;
  int saturation = 66;
  int sharpness = 8;
  // [Record]
  std::string recordFormat = "DVD";
  std::string recordPath;  // program directory + "/video"
  std::string recordFolder = "video";
  int recordRecMode = 0;  // 0 default name, 1 ask before, 2 rename after
  // [TVEncodeFormat]
  int tvEncodeFormat = 1;  // 1 PAL (576 lines), 0 NTSC (480 lines)
  // [ControlManagerType]
  int controlManagerType = 4;  // view mode: 2 live, 3 playback, 4 pictures
  // [MMSource]
  int mmSource = 2;  // 1 "SVideo", 2 "VideoIn", 3 "DV", 4 "TV"
  // [Snap Path]
  std::string snapPath;  // program directory + "/picture"
  std::string snapFolder = "picture";
  int snapQuality = 90;
  int snapBmp = 0;
  // [SysTray]
  int autoRun = 1;
  // [ShowPic]
  int showPic = 1;
  std::string picDirectory;    // same as snapPath
  std::string videoDirectory;  // same as recordPath
  // [Disk]
  int reservedSpace = 600;  // MB
  int maxLength = 120;      // minutes
  int noSpaceStop = 1;
  int maxStop = 1;
  int noDiskSpace = 0;
  std::vector<std::string> validDisk;  // disk roots, "," in the file
  // [USB2.0]
  int usb20 = 1;
  // [Video SizeWH]
  int sizeWH = 1;  // keep 4:3
  // [TV]
  int current = 0;
  int favor = 0;
  int reserveName = 0;
  std::string cityName;
  unsigned int country = 86;
  int tableType = 0;
  int testTime = 5;    // carried through the file, used by nothing else
  int standard = 256;  // "PAL_I"
};

inline constexpr const char* kSettingsFileName = "Mpeg2Param.ini";

// Reads programDirectory/Mpeg2Param.ini into settings. A missing file or key
// leaves the field as it was. True when the file could be opened. problem,
// when given, gets what is wrong with a file that exists but cannot be read
// or holds no settings (empty otherwise).
bool LoadSettings(ProgramSettings& settings, const std::string& programDirectory,
                  std::string* problem = nullptr);
// Rebuilds programDirectory/Mpeg2Param.ini from settings (the old file is not
// read, so keys it alone held are dropped). True when the file was written.
bool SaveSettings(const ProgramSettings& settings, const std::string& programDirectory);

// Once the channel list is loaded: a "current" that is not below
// channelCount - 1, compared unsigned, becomes channelCount - 1, so a
// negative index becomes the last one. An empty list always gives -1.
void ClampCurrentChannel(ProgramSettings& settings, int channelCount);

}  // namespace brisk
