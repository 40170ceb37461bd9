/*
 * Holds the city file in memory and reads a country's numbered city names from it on request.
 */
#include "channels/CityList.h"

#include "channels/IndexedKeys.h"

namespace brisk {

bool CityList::Load(const std::string& path) {
  // Cleared before each load so that sections of an earlier file do not mix with the new one.
  file_.Clear();
  file_.SetPath(path);
  return file_.Load();
}

std::vector<std::string> CityList::CityNames(int country) const {
  std::vector<std::string> names;
  const IniSection* section = file_.FindSection(std::to_string(country));
  int total = 0;
  if (section == nullptr || !section->GetInt("Total", total)) {
    return names;
  }
  // Keys that are missing or at Total or beyond are skipped. Names come in index order because
  // IndexedKeys returns a map keyed by number.
  for (const auto& [index, key] : IndexedKeys(*section, "Table-", total)) {
    std::string name;
    if (section->GetString(key, name)) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace brisk
