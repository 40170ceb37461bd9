/*
 * Holds the state of the "TV" settings page on top of TvChannels. rows_ maps each shown row to the
 * list position of a listed entry, and edits made through the list are followed by FillList and
 * FollowFlags so the rows and the main window's shown list stay current. Open registers the page
 * as scan observer and fills the rows, the country, city and standard choices. Close and the
 * destructor unregister it. Open is expected before the actions, since until then the rows and the
 * choices are empty.
 */
#include "channels/ChannelPage.h"

#include <algorithm>

#include "channels/VideoStandards.h"

namespace brisk {

ChannelPage::ChannelPage(TvChannels& channels, std::function<int()> viewMode,
                         std::function<int()> input)
    : channels_(channels),
      viewMode_(std::move(viewMode)),
      input_(std::move(input)),
      countries_(channels.countries().Entries()) {}

// Unregisters so the scan never calls back into a destroyed page.
ChannelPage::~ChannelPage() {
  channels_.scan().SetObserver(nullptr);
}

void ChannelPage::Open() {
  channels_.scan().SetObserver(this);
  FillList();
  // The row numbered as the current channel's place in the list.
  const ChannelSelection& selection = channels_.selection();
  const int current = selection.current();
  // current indexes shown(), and its value is taken as the row, clamped to the last row. For
  // example, shown {0,2,5} with current 2 gives 5, and with four rows that becomes row 3.
  if (current >= 0 && current < static_cast<int>(selection.shown().size()) && !rows_.empty()) {
    const int row = std::min(selection.shown()[static_cast<size_t>(current)], rowCount() - 1);
    selectedRow_ = row;
    const ChannelEntry& entry = channels_.list().at(rows_[static_cast<size_t>(row)]);
    nameField_ = entry.name;
    freqField_ = entry.freq;
    slider_ = kSliderCentre;
  }

  const std::string name =
      channels_.countries().Name(static_cast<int>(channels_.settings().country));
  countryIndex_ = -1;
  // The first country whose text starts with the stored country's name is chosen; -1 when none
  // does.
  for (size_t i = 0; i < countries_.size(); ++i) {
    if (countries_[i].second.starts_with(name)) {
      countryIndex_ = static_cast<int>(i);
      break;
    }
  }
  FillCities();

  const int32_t available = channels_.device().AvailableStandards();
  standards_.clear();
  standardIndex_ = -1;
  // Only the standards the device reports are offered. standardIndex_ stays -1 when the saved
  // standard is not among them, and a mask of 0 leaves the list empty.
  for (const VideoStandardName& standard : kVideoStandards) {
    if ((available & standard.flag) != 0) {
      if (standard.flag == channels_.settings().standard) {
        standardIndex_ = static_cast<int>(standards_.size());
      }
      standards_.emplace_back(standard.flag, standard.name);
    }
  }
  // A scan already running when the page opens keeps the edit buttons off until OnScanEnded.
  editEnabled_ = !channels_.scan().scanning();
}

bool ChannelPage::Close() {
  channels_.scan().SetObserver(nullptr);
  return channels_.OnSettingsClosed();
}

int ChannelPage::tableType() const {
  return channels_.settings().tableType;
}

bool ChannelPage::favouritesOnly() const {
  return channels_.settings().favor != 0;
}

bool ChannelPage::reserveNames() const {
  return channels_.settings().reserveName != 0;
}

ChannelPageRow ChannelPage::Row(int row) const {
  if (row < 0 || row >= rowCount()) {
    return {};
  }
  const ChannelEntry& entry = channels_.list().at(rows_[static_cast<size_t>(row)]);
  return {entry.HasFlags(kChannelFavourite), entry.name, std::to_string(entry.freq)};
}

// The selection survives while its row number is still in range, even if that row now shows
// another entry.
void ChannelPage::FillList() {
  rows_.clear();
  const ChannelList& list = channels_.list();
  for (int p = 0; p < list.size(); ++p) {
    if (list.at(p).HasFlags(kChannelListed)) {
      rows_.push_back(p);
    }
  }
  if (selectedRow_ >= rowCount()) {
    selectedRow_ = -1;
  }
}

void ChannelPage::FillCities() {
  ProgramSettings& settings = channels_.settings();
  // Row 0 is always kNoCity. When no city text starts with the stored name, the index falls back
  // to 0.
  cities_ = {kNoCity};
  for (std::string& city : channels_.cities().CityNames(static_cast<int>(settings.country))) {
    cities_.push_back(std::move(city));
  }
  cityIndex_ = 0;
  for (size_t i = 0; i < cities_.size(); ++i) {
    if (cities_[i].starts_with(settings.cityName)) {
      cityIndex_ = static_cast<int>(i);
      break;
    }
  }
}

// A new country clears the city, refills the city list and makes TvChannels pick a table again.
void ChannelPage::ChooseCountry(int index) {
  if (index < 0 || index >= static_cast<int>(countries_.size())) {
    return;
  }
  countryIndex_ = index;
  channels_.settings().country = static_cast<unsigned int>(countries_[index].first);
  channels_.settings().cityName = kNoCity;
  FillCities();
  channels_.SelectTable();
}

void ChannelPage::ChooseCity(int index) {
  if (index < 0 || index >= static_cast<int>(cities_.size())) {
    return;
  }
  cityIndex_ = index;
  channels_.settings().cityName = cities_[static_cast<size_t>(index)];
}

void ChannelPage::ChooseTableType(int tableType) {
  if (tableType < kTableCable || tableType > kTableAuto) {
    return;
  }
  channels_.settings().tableType = tableType;
  channels_.SelectTable();
}

// The shown index moves even when the device refuses the standard; the setting changes only on
// success.
void ChannelPage::ChooseStandard(int index) {
  if (index < 0 || index >= static_cast<int>(standards_.size())) {
    return;
  }
  standardIndex_ = index;
  const int32_t standard = standards_[static_cast<size_t>(index)].first;
  if (channels_.device().SetStandard(standard)) {
    channels_.settings().standard = standard;
  }
}

void ChannelPage::SetFavouritesOnly(bool on) {
  channels_.selection().SetFavouritesOnly(on);
}

void ChannelPage::SetReserveNames(bool on) {
  channels_.settings().reserveName = on ? 1 : 0;
}

int ChannelPage::SelectedPosition() const {
  return selectedRow_ >= 0 && selectedRow_ < rowCount() ? rows_[static_cast<size_t>(selectedRow_)]
                                                        : -1;
}

void ChannelPage::SelectRow(int row) {
  if (row < 0 || row >= rowCount()) {
    return;
  }
  selectedRow_ = row;
  // Outside live view only the selection moves. In live view the fields take the entry, the slider
  // recentres, and the channel is tuned only on TV input.
  if (viewMode_() != kLiveView) {
    return;
  }
  const ChannelEntry entry = channels_.list().at(SelectedPosition());
  nameField_ = entry.name;
  freqField_ = entry.freq;
  slider_ = kSliderCentre;
  if (input_() == kTvInput) {
    channels_.selection().TuneTo(entry);
  }
}

// An empty list leaves nothing selected; a row beyond the end selects the last row.
void ChannelPage::SelectClamped(int row) {
  if (rows_.empty()) {
    selectedRow_ = -1;
    return;
  }
  SelectRow(std::min(row, rowCount() - 1));
}

void ChannelPage::MoveSlider(int position) {
  const int p = SelectedPosition();
  if (p < 0) {
    return;
  }
  // The slider is an offset in kHz around the centre. Position 1000 gives the stored frequency
  // plus 200, and the clamp limits it to ±800. The stored frequency changes only through
  // EnterButton.
  slider_ = std::clamp(position, 0, kSliderMax);
  freqField_ = channels_.list().at(p).freq + (slider_ - kSliderCentre);
  if (input_() == kTvInput) {
    channels_.device().Tune(freqField_);
  }
}

void ChannelPage::RenameButton() {
  if (!editEnabled_) {
    return;  // disabled while a scan runs
  }
  // With no selection, SelectedPosition gives -1 and Rename answers false, so nothing is
  // refreshed.
  if (channels_.list().Rename(SelectedPosition(), nameField_)) {
    channels_.display().RefreshChannels();
  }
}

void ChannelPage::EnterButton() {
  if (!editEnabled_) {
    return;  // disabled while a scan runs
  }
  if (channels_.list().SetFreq(SelectedPosition(), freqField_)) {
    channels_.display().RefreshChannels();
  }
}

void ChannelPage::FavouriteButton() {
  if (!editEnabled_) {
    return;  // disabled while a scan runs
  }
  if (channels_.list().ToggleFavourite(SelectedPosition())) {
    FollowFlags();
  }
}

void ChannelPage::DoubleClickRow(int row) {
  if (row < 0 || row >= rowCount()) {
    return;
  }
  // Selecting may tune the channel before the favourite mark is toggled.
  SelectRow(row);
  FavouriteButton();
}

void ChannelPage::RemoveButton() {
  if (!editEnabled_) {
    return;  // disabled while a scan runs
  }
  // The row number is kept before FillList, which may clear the selection. The same row, now the
  // next entry or the last, is then selected.
  const int row = selectedRow_;
  if (!channels_.list().Remove(SelectedPosition())) {
    return;
  }
  FillList();
  SelectClamped(row);
  FollowFlags();
}

void ChannelPage::KeyInList(char key) {
  if (key == ' ') {
    FavouriteButton();
  } else if (key == '.') {
    RemoveButton();
  }
}

void ChannelPage::DragRow(int fromRow, int toRow) {
  if (fromRow < 0 || fromRow >= rowCount() || toRow < 0 || toRow >= rowCount()) {
    return;
  }
  // Moves by list positions, so unlisted entries lying between the two rows shift along. The row
  // dropped on is selected afterwards.
  channels_.list().Move(rows_[static_cast<size_t>(fromRow)], rows_[static_cast<size_t>(toRow)]);
  FillList();
  SelectClamped(toRow);
  FollowFlags();
}

void ChannelPage::ClickHeader(int column) {
  if (channels_.scan().scanning() || column < 0 || column > 2) {
    return;
  }
  // Clicking the same column flips the order, while a new column starts ascending; for example,
  // two clicks on column 2 give ascending and then descending.
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  channels_.list().Sort(column, sortAscending_);
  FillList();
  FollowFlags();
}

bool ChannelPage::SearchButton() {
  // Scans the table TvChannels currently holds; the page hears of the start and end through its
  // observer callbacks.
  return channels_.scan().Start(channels_.table());
}

void ChannelPage::OnScanStarted() {
  editEnabled_ = false;
}

void ChannelPage::OnScanEnded() {
  FillList();
  selectedRow_ = -1;
  // Selects the first row, which in live view on TV input also tunes it.
  SelectClamped(0);
  editEnabled_ = true;
  searchCaption_ = "Start";
}

void ChannelPage::FollowFlags() {
  ChannelSelection& selection = channels_.selection();
  // Reapplies the stored favourites-only setting, so the shown list is rebuilt from the changed
  // flags.
  selection.SetFavouritesOnly(channels_.settings().favor != 0);
}

}  // namespace brisk
