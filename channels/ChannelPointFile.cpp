/*
 * Reads the user's channel table file into ChannelTable values. Each INI section whose name splits
 * into exactly four comma fields becomes one table. Its numbered "Channel-" keys, read as MHz,
 * become whole-Hz frequencies. Load returns every such table in file order; Find loads the file
 * again on each call and takes the first table whose country and table type match.
 */
#include "channels/ChannelPointFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string_view>

#include "channels/IndexedKeys.h"
#include "platform/IniFile.h"

namespace brisk {
namespace {

// Strips only spaces and tabs from both ends; other whitespace stays in the text.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// "country, type, count, name"; false unless there are four fields.
bool ParseSectionName(std::string_view name, ChannelTable* table, int* count) {
  name = TrimBlanks(name);
  // Commas at either end are dropped before splitting, so ",86,0,3,Home," still gives the four
  // fields "86", "0", "3" and "Home".
  while (!name.empty() && name.front() == ',') {
    name.remove_prefix(1);
  }
  while (!name.empty() && name.back() == ',') {
    name.remove_suffix(1);
  }
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = name.find(',', start);
    // On the last field comma is npos, so comma - start wraps to a huge length and substr takes
    // the rest of the name.
    fields.push_back(TrimBlanks(name.substr(start, comma - start)));
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  if (fields.size() != 4) {
    return false;
  }
  // An empty field becomes -1 instead of being parsed.
  auto number = [](std::string_view field) { return field.empty() ? -1 : ParseIniInt(field); };
  table->country = number(fields[0]);
  table->tableType = number(fields[1]);
  *count = number(fields[2]);
  table->tableName = std::string(fields[3]);
  return true;
}

// MHz to whole Hz, towards zero; false when that does not fit 32 bits.
bool ToHz(double mhz, int* hz) {
  // For example, 471.25 MHz gives 471250000 Hz, which is kept, while 3000 MHz gives 3e9, which is
  // above INT_MAX and dropped. The negated test also rejects NaN, because every comparison with
  // NaN is false.
  const double value = std::trunc(mhz * 1'000'000.0);
  if (!(value >= INT_MIN && value <= INT_MAX)) {
    return false;
  }
  *hz = static_cast<int>(value);
  return true;
}

}  // namespace

std::vector<ChannelTable> ChannelPointFile::Load(const std::string& path) {
  std::vector<ChannelTable> tables;
  IniFile file(path);
  if (!file.Load()) {
    return tables;
  }
  for (const IniSection& section : file.sections()) {
    ChannelTable table;
    int count = 0;
    if (!ParseSectionName(section.name(), &table, &count)) {
      continue;
    }
    // Only the keys that exist are visited, whatever the count claims.
    for (const auto& [index, key] : IndexedKeys(section, "Channel-", count)) {
      double mhz = 0;
      int hz = 0;
      // A value that is not a number, or is out of range, is skipped, so freqs can hold fewer
      // entries than the section name's count.
      if (section.GetDouble(key, mhz) && ToHz(mhz, &hz)) {
        table.freqs.push_back(hz);
      }
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

bool ChannelPointFile::Find(const std::string& path, int country, int tableType,
                            ChannelTable* table) {
  for (ChannelTable& candidate : Load(path)) {
    if (candidate.country == country && candidate.tableType == tableType) {
      *table = std::move(candidate);
      return true;
    }
  }
  return false;
}

}  // namespace brisk
