/*
 * Loads and saves the prefilter values in the "Prefilter" section of an ini file in the program
 * directory. It walks the key table, so names, order and defaults come from one place.
 */
#include "record/PrefilterFile.h"

#include "platform/IniFile.h"

namespace brisk {
namespace {

constexpr const char* kSection = "Prefilter";

std::string FilePath(const std::string& programDirectory) {
  return programDirectory + "/" + kPrefilterFileName;
}

}  // namespace

bool LoadPrefilter(PrefilterInfo& info, const std::string& programDirectory) {
  // Defaults are filled before anything is read, so every early false return still leaves a
  // complete default block.
  PrefilterDefaults(info);
  IniFile ini(FilePath(programDirectory));
  if (!ini.Load()) {
    return false;
  }
  const IniSection* section = ini.FindSection(kSection);
  unsigned int probe = 0;
  if (section == nullptr || !section->GetUInt(kPrefilterKeys[0].key, probe)) {
    return false;
  }
  for (const PrefilterKey& k : kPrefilterKeys) {
    unsigned int value = 0;
    if (section->GetUInt(k.key, value)) {
      // A key the file lacks keeps the default set above.
      info.*k.field = value;
    }
  }
  return true;
}

bool SavePrefilter(const PrefilterInfo& info, const std::string& programDirectory) {
  IniFile ini(FilePath(programDirectory));
  // Only the 23 named values are written; the four reserved ones never reach the file.
  IniSection& section = ini.GetSection(kSection);
  for (const PrefilterKey& k : kPrefilterKeys) {
    section.SetInt(k.key, static_cast<int>(info.*k.field));
  }
  return ini.Save();
}

}  // namespace brisk
