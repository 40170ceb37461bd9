// Shows the program settings of the program directory ($BRISK_HOME or the
// folder of this executable) and writes them back, so a first run leaves a
// settings file with every key at its default.
//
//   brisk-settings            print the settings file after load and save
//   brisk-settings --check    only load; exit 1 when the file is missing

#include <cstdio>
#include <cstring>

#include "app/ProgramSettings.h"
#include "platform/IniFile.h"
#include "platform/ProgramDirectory.h"

int main(int argc, char** argv) {
  using namespace brisk;
  const std::string dir = ProgramDirectory();
  ProgramSettings settings(dir);
  const bool found = LoadSettings(settings, dir);
  std::printf("Program directory: %s\n", dir.c_str());
  std::printf("%s: %s\n", kSettingsFileName, found ? "loaded" : "not found, using defaults");
  if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
    return found ? 0 : 1;
  }
  if (!SaveSettings(settings, dir)) {
    std::fprintf(stderr, "Cannot write %s/%s\n", dir.c_str(), kSettingsFileName);
    return 1;
  }
  IniFile file(dir + "/" + kSettingsFileName);
  file.Load();
  for (const IniSection& section : file.sections()) {
    std::printf("[%s]\n", section.name().c_str());
    for (const IniEntry& entry : section.entries()) {
      std::printf("  %s = %s\n", entry.key.c_str(), entry.value.c_str());
    }
  }
  return 0;
}
