/*
 * Owns the channel list, selection, scan, country and city data, and joins them to the settings,
 * device and display. list_ is declared before selection_ and scan_, and selection_ before scan_,
 * so the references they take in the constructor point at members already built. Load gives the
 * start-up order: the table before the list, and the list before the shown list is built.
 */
#include "channels/TvChannels.h"

#include "channels/ChannelPointFile.h"
#include "channels/TableSelector.h"

namespace brisk {

TvChannels::TvChannels(ProgramSettings& settings, std::string programDirectory,
                       ChannelDevice& device, ChannelDisplay& display, EventLoop& loop,
                       TargetId target, bool traditionalChinese)
    : settings_(settings),
      directory_(std::move(programDirectory)),
      device_(device),
      display_(display),
      selection_(list_, settings_, device_, display_),
      scan_(list_, selection_, settings_, device_, display_, loop, target) {
  countries_.Build(traditionalChinese);
}

void TvChannels::Load() {
  cities_.Load(FilePath(CityList::kFileName));
  SelectTable();
  list_.Load(FilePath(ChannelList::kFileName));
  // The stored current position is clamped against the list size before the shown list is built
  // and selected.
  ClampCurrentChannel(settings_, list_.size());
  selection_.BuildShown();
  // With tune false the entry only becomes currentEntry and the device is not called; a position
  // outside the shown list selects nothing.
  selection_.SelectShown(settings_.current, false);
}

void TvChannels::SelectTable() {
  table_ = TableSelector::Select(static_cast<int>(settings_.country), settings_.tableType,
                                 countries_, FilePath(ChannelPointFile::kFileName));
}

bool TvChannels::SaveChannels() const {
  return list_.Save(FilePath(ChannelList::kFileName));
}

bool TvChannels::OnSettingsClosed() {
  selection_.ReselectCurrent();
  // Both saves run even when the first fails; the result is true only when both succeed.
  const bool channels = SaveChannels();
  const bool settings = SaveSettings(settings_, directory_);
  return channels && settings;
}

}  // namespace brisk
