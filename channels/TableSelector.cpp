/*
 * Picks the frequencies a scan uses and passes them to the device as MHz floats. Select fills
 * country, standard, name and type from its arguments and its country lookups; only where the
 * frequencies come from changes, the user's file first and then the built-in tables.
 */
#include "channels/TableSelector.h"

#include "channels/BuiltInTables.h"
#include "channels/ChannelPointFile.h"
#include "channels/VideoStandards.h"

namespace brisk {

ChannelTable TableSelector::Select(int country, int tableType, const CountryList& countries,
                                   const std::string& channelPointPath) {
  ChannelTable table;
  table.country = country;
  table.standard = CountryStandard(country);
  table.tableName = countries.Name(country);
  table.tableType = tableType;

  ChannelTable own;
  if (ChannelPointFile::Find(channelPointPath, country, tableType, &own)) {
    // Only the name and frequencies are taken from the user's table; its country and type already
    // equal the requested ones.
    table.tableName = own.tableName;
    table.freqs = std::move(own.freqs);
    return table;
  }
  const BuiltInTable* builtIn = BuiltInTables::ForCountry(country, tableType);
  if (builtIn == nullptr) {
    // A country without a built-in table of its own falls back to one for its video standard from
    // CountryStandard.
    builtIn = BuiltInTables::ForStandard(table.standard, tableType);
  }
  if (builtIn != nullptr) {
    table.freqs = builtIn->freqs;
  }
  return table;
}

bool TableSelector::SendScanList(const ChannelTable& table, ChannelDevice& device) {
  if (table.tableType == kTableAuto) {
    return true;
  }
  if (table.freqs.empty()) {
    return false;
  }
  std::vector<float> mhz;
  mhz.reserve(table.freqs.size());
  for (int hz : table.freqs) {
    // For example, 471250000 Hz times 0.000001 is 471.25 MHz; the product is computed in double
    // and then narrowed to float. Entries of 0 ("no channel") are sent as 0.0.
    mhz.push_back(static_cast<float>(hz * 0.000001));
  }
  return device.SetScanList(mhz);
}

}  // namespace brisk
