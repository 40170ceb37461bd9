#pragma once

#include <string>

#include "channels/ChannelDevice.h"
#include "channels/ChannelTable.h"
#include "channels/CountryList.h"

namespace brisk {

// Chooses the frequencies a scan tries and hands them to the device.
class TableSelector {
 public:
  // The table for country and tableType: the first matching table of the
  // user's file at channelPointPath, else the country's built-in table,
  // else the built-in table of the country's video standard, else none.
  static ChannelTable Select(int country, int tableType, const CountryList& countries,
                             const std::string& channelPointPath);
  // "Auto" sends nothing and succeeds; otherwise the table's frequencies
  // go to the device in MHz. False without frequencies.
  static bool SendScanList(const ChannelTable& table, ChannelDevice& device);
};

}  // namespace brisk
