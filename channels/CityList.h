#pragma once

#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace brisk {

// The city names offered per country, "ChannelAddress.ini" in the program
// directory: section "<country code>", key "Total", keys "Table-0" to
// "Table-<Total - 1>". Read once; a city takes no part in choosing a table.
class CityList {
 public:
  static constexpr const char* kFileName = "ChannelAddress.ini";

  // False when the file is missing (then no names are offered).
  bool Load(const std::string& path);
  // The names of a country in key order; none without the section or
  // "Total".
  std::vector<std::string> CityNames(int country) const;

 private:
  IniFile file_;
};

}  // namespace brisk
