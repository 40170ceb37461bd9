#pragma once

#include <string>

#include "app/ProgramSettings.h"
#include "channels/ChannelDevice.h"
#include "channels/ChannelDisplay.h"
#include "channels/ChannelList.h"
#include "channels/ChannelScan.h"
#include "channels/ChannelSelection.h"
#include "channels/ChannelTable.h"
#include "channels/CityList.h"
#include "channels/CountryList.h"

namespace brisk {

// Everything the main window keeps about TV channels: the countries and
// cities, the current frequency table, the channel list with its file, the
// selection and the scan.
class TvChannels {
 public:
  // Scan messages are posted to target on loop and come back through
  // HandleMessage.
  TvChannels(ProgramSettings& settings, std::string programDirectory, ChannelDevice& device,
             ChannelDisplay& display, EventLoop& loop, TargetId target,
             bool traditionalChinese = CountryList::TraditionalChineseLocale());

  // At start: the city file, the table, the channel list (the current
  // channel clamped to it) and the shown list. Nothing is tuned.
  void Load();
  // Chooses the table for the "Country" and "TableType" settings.
  void SelectTable();
  bool SaveChannels() const;
  // The settings window closes: the current channel is found again by its
  // frequency and tuned; the channel list and the settings are saved.
  bool OnSettingsClosed();
  bool HandleMessage(const Message& message) { return scan_.HandleMessage(message); }

  ProgramSettings& settings() { return settings_; }
  ChannelDevice& device() { return device_; }
  ChannelDisplay& display() { return display_; }
  const CountryList& countries() const { return countries_; }
  const CityList& cities() const { return cities_; }
  const ChannelTable& table() const { return table_; }
  ChannelList& list() { return list_; }
  ChannelSelection& selection() { return selection_; }
  ChannelScan& scan() { return scan_; }
  std::string FilePath(const char* name) const { return directory_ + "/" + name; }

 private:
  ProgramSettings& settings_;
  std::string directory_;
  ChannelDevice& device_;
  ChannelDisplay& display_;
  CountryList countries_;
  CityList cities_;
  ChannelTable table_;
  ChannelList list_;
  ChannelSelection selection_;
  ChannelScan scan_;
};

}  // namespace brisk
