// The ini store: every getter on every key of whatever parses, and a save
// and reload that must give back the same file.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/IniFile.h"

using namespace brisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile file(fuzz::WriteInput("fuzz.ini", data, size));
  file.Load();
  for (const IniSection& section : file.sections()) {
    for (const IniEntry& entry : section.entries()) {
      std::string text;
      int number = 0;
      unsigned int unsignedNumber = 0;
      double real = 0;
      std::vector<std::string> list;
      std::time_t time = 0;
      section.GetString(entry.key, text);
      section.GetInt(entry.key, number);
      section.GetUInt(entry.key, unsignedNumber);
      section.GetDouble(entry.key, real);
      section.GetStringList(entry.key, list, ',');
      section.GetStringList(entry.key, list, ';');
      section.GetTime(entry.key, time);
    }
  }
  // What was read saves and reads back unchanged.
  const std::string saved = file.Serialize();
  file.SetPath(fuzz::WorkFolder() + "/saved.ini");
  fuzz::Check(file.Save());
  IniFile again(file.path());
  fuzz::Check(again.Load());
  fuzz::Check(again.Serialize() == saved);
  return 0;
}
