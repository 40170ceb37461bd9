/*
 * Maps each saved setting to its section and key in one table, kRows, and walks that table both to
 * read and to write the file. Each row holds a pointer to a member of one of four field types, and
 * std::visit with the Overload helper picks the matching IniSection getter or setter, so a new
 * setting needs only a new row. Loading and saving each build their own IniFile on the same path,
 * and ClampCurrentChannel is meant to run once the channel count is known.
 */
#include "app/ProgramSettings.h"

#include <variant>

#include "platform/IniFile.h"

namespace brisk {
namespace {

// One row of the settings file: where it lives and which field it moves.
struct SettingsRow {
  const char* section;
  const char* key;
  // The alternative held decides how the value is read and written. In this table only country
  // uses the unsigned alternative.
  std::variant<int ProgramSettings::*, unsigned int ProgramSettings::*,
               std::string ProgramSettings::*, std::vector<std::string> ProgramSettings::*>
      field;
};

constexpr char kDiskSeparator = ',';

using S = ProgramSettings;
// The section and key strings, such as "Record Path" or "USB2.0", are used exactly as written, so
// renaming one orphans any value already saved under the old name.
const SettingsRow kRows[] = {
    {"Video", "Brightness", &S::brightness},
    {"Video", "Contrast", &S::contrast},
    {"Video", "Hue", &S::hue},
    {"Video", "Saturation", &S::saturation},
    {"Video", "Sharpness", &S::sharpness},
    {"Record", "Record Format", &S::recordFormat},
    {"Record", "Record Path", &S::recordPath},
    {"Record", "Record Folder", &S::recordFolder},
    {"Record", "RecordRecMode", &S::recordRecMode},
    {"TVEncodeFormat", "TVEncodeFormat", &S::tvEncodeFormat},
    {"ControlManagerType", "ControlManagerType", &S::controlManagerType},
    {"MMSource", "MMSource", &S::mmSource},
    {"Snap Path", "Path", &S::snapPath},
    {"Snap Path", "Folder", &S::snapFolder},
    {"Snap Path", "Quality", &S::snapQuality},
    {"Snap Path", "SnapBmp", &S::snapBmp},
    {"SysTray", "Auto Run", &S::autoRun},
    {"ShowPic", "ShowPic", &S::showPic},
    {"ShowPic", "Pic Directory", &S::picDirectory},
    {"ShowPic", "Video Directory", &S::videoDirectory},
    {"Disk", "ReservedSpace", &S::reservedSpace},
    {"Disk", "MaxLength", &S::maxLength},
    {"Disk", "NoSpaceStop", &S::noSpaceStop},
    {"Disk", "MaxStop", &S::maxStop},
    {"Disk", "NoDiskSpace", &S::noDiskSpace},
    {"Disk", "ValidDisk", &S::validDisk},
    {"USB2.0", "USB2.0", &S::usb20},
    {"Video SizeWH", "bSizeWH", &S::sizeWH},
    {"TV", "Current", &S::current},
    {"TV", "Favor", &S::favor},
    {"TV", "ReserveName", &S::reserveName},
    {"TV", "CityName", &S::cityName},
    {"TV", "Country", &S::country},
    {"TV", "TableType", &S::tableType},
    {"TV", "TestTime", &S::testTime},
    {"TV", "Standard", &S::standard},
};

// A visitor built from several lambdas, each lending its call operator, so overload resolution
// picks the lambda whose pointer-to-member type matches the variant's active alternative.
template <class... Ts>
struct Overload : Ts... {
  using Ts::operator()...;
};
// The deduction guide lets Overload{...} be written without template arguments.
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

std::string SettingsPath(const std::string& programDirectory) {
  return programDirectory + "/" + kSettingsFileName;
}

}  // namespace

// picDirectory and videoDirectory copy snapPath and recordPath. This works only because those two
// are declared earlier in the struct and so are initialised first; reordering the fields would
// copy strings not yet constructed.
ProgramSettings::ProgramSettings(const std::string& programDirectory)
    : recordPath(programDirectory + "/video"),
      snapPath(programDirectory + "/picture"),
      picDirectory(snapPath),
      videoDirectory(recordPath) {}

bool LoadSettings(ProgramSettings& settings, const std::string& programDirectory,
                  std::string* problem) {
  IniFile file(SettingsPath(programDirectory));
  // Rows are still visited when the file could not be opened, and each getter is handed the
  // current field value, so defaults stay wherever nothing is read.
  const bool opened = file.Load();
  if (problem != nullptr) {
    *problem = file.LoadProblem();
  }
  for (const SettingsRow& row : kRows) {
    IniSection& section = file.GetSection(row.section);
    std::visit(Overload{
                   [&](int S::*f) { section.GetInt(row.key, settings.*f); },
                   [&](unsigned int S::*f) { section.GetUInt(row.key, settings.*f); },
                   [&](std::string S::*f) { section.GetString(row.key, settings.*f); },
                   [&](std::vector<std::string> S::*f) {
                     (settings.*f).clear();
                     section.GetStringList(row.key, settings.*f, kDiskSeparator);
                   },
               },
               row.field);
  }
  return opened;
}

bool SaveSettings(const ProgramSettings& settings, const std::string& programDirectory) {
  IniFile file(SettingsPath(programDirectory));
  for (const SettingsRow& row : kRows) {
    IniSection& section = file.GetSection(row.section);
    // The unsigned field is written through SetInt after a cast to int, and LoadSettings reads it
    // back with GetUInt.
    std::visit(
        Overload{
            [&](int S::*f) { section.SetInt(row.key, settings.*f); },
            [&](unsigned int S::*f) { section.SetInt(row.key, static_cast<int>(settings.*f)); },
            [&](std::string S::*f) { section.SetString(row.key, settings.*f); },
            [&](std::vector<std::string> S::*f) {
              section.SetStringList(row.key, settings.*f, kDiskSeparator);
            },
        },
        row.field);
  }
  return file.Save();
}

void ClampCurrentChannel(ProgramSettings& settings, int channelCount) {
  // No channel at all: there is no valid index, whatever was stored.
  if (channelCount <= 0) {
    settings.current = -1;
    return;
  }
  // For example, channelCount 10 gives last 9. A current of 12 becomes 9, a current of -1 converts
  // to 4294967295 and also becomes 9, and a current of 3 stays 3.
  const auto last = static_cast<unsigned int>(channelCount - 1);
  if (static_cast<unsigned int>(settings.current) >= last) {
    settings.current = static_cast<int>(last);
  }
}

}  // namespace brisk
