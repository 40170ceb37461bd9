#pragma once

#include <string>
#include <vector>

#include "channels/ChannelTable.h"

namespace brisk {

// The user's own frequency tables, "ChannelPoint.ini" in the program
// directory. Each section is one table, named
// "country, table type, count, name", with its frequencies in MHz under the
// keys "Channel-0" to "Channel-<count - 1>".
class ChannelPointFile {
 public:
  static constexpr const char* kFileName = "ChannelPoint.ini";

  // The tables of the file in file order; none when it is missing.
  // Malformed section names are skipped.
  static std::vector<ChannelTable> Load(const std::string& path);
  // The first table of the file for country and tableType.
  static bool Find(const std::string& path, int country, int tableType, ChannelTable* table);
};

}  // namespace brisk
