#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "channels/ScanObserver.h"
#include "channels/TvChannels.h"

namespace brisk {

// One row of the page's channel list.
struct ChannelPageRow {
  bool favourite = false;  // the first column shows the favourite mark
  std::string name;
  std::string freq;  // kHz, "%d"
};

// The "TV" settings page without its widgets: the country, city, signal kind
// and standard choices, the channel list with its editing, the fine-tune
// slider and the scan. The front end shows what it holds and forwards the
// user's actions to it. Actions that need a selected row do nothing
// without one.
class ChannelPage final : public ScanObserver {
 public:
  static constexpr int kSliderMax = 1600;
  static constexpr int kSliderCentre = 800;
  static constexpr int kLiveView = 2;
  static constexpr int kTvInput = 4;
  // The columns' header strings and widths.
  static constexpr int kColumnStrings[3] = {35083, 35084, 35085};
  static constexpr int kColumnWidths[3] = {50, 160, 100};
  static constexpr const char* kNoCity = "   ";

  // viewMode and input tell the main window's view mode (2 live) and input
  // (4 TV) when a row is selected or the slider moves.
  ChannelPage(TvChannels& channels, std::function<int()> viewMode, std::function<int()> input);
  ~ChannelPage() override;
  ChannelPage(const ChannelPage&) = delete;
  ChannelPage& operator=(const ChannelPage&) = delete;

  void Open();
  // The settings window closes (see TvChannels::OnSettingsClosed).
  bool Close();

  // --- what the page shows ---
  const std::vector<std::pair<int, std::string>>& countries() const { return countries_; }
  int countryIndex() const { return countryIndex_; }
  const std::vector<std::string>& cities() const { return cities_; }
  int cityIndex() const { return cityIndex_; }
  int tableType() const;
  const std::vector<std::pair<int32_t, std::string>>& standards() const { return standards_; }
  int standardIndex() const { return standardIndex_; }
  bool favouritesOnly() const;
  bool reserveNames() const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  ChannelPageRow Row(int row) const;
  int selectedRow() const { return selectedRow_; }
  const std::string& nameField() const { return nameField_; }
  int freqField() const { return freqField_; }
  int slider() const { return slider_; }
  bool editEnabled() const { return editEnabled_; }
  const std::string& searchCaption() const { return searchCaption_; }
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }

  // --- the user's actions ---
  void ChooseCountry(int index);
  void ChooseCity(int index);
  void ChooseTableType(int tableType);
  void ChooseStandard(int index);
  void SetFavouritesOnly(bool on);
  void SetReserveNames(bool on);
  void SelectRow(int row);
  void MoveSlider(int position);
  void SetNameField(std::string name) { nameField_ = std::move(name); }
  void SetFreqField(int kHz) { freqField_ = kHz; }
  void RenameButton();
  void EnterButton();
  void FavouriteButton();
  void DoubleClickRow(int row);
  void RemoveButton();
  // Space toggles the favourite mark, "." removes the row.
  void KeyInList(char key);
  void DragRow(int fromRow, int toRow);
  void ClickHeader(int column);
  bool SearchButton();

  // ScanObserver
  void OnScanStarted() override;
  void OnScanEnded() override;

 private:
  void FillList();
  void FillCities();
  // The list position of the selected row, or -1.
  int SelectedPosition() const;
  // Selects row (the last when beyond the end) and handles it as chosen.
  void SelectClamped(int row);
  // The main window's shown list follows the flags again.
  void FollowFlags();

  TvChannels& channels_;
  std::function<int()> viewMode_;
  std::function<int()> input_;
  std::vector<std::pair<int, std::string>> countries_;
  int countryIndex_ = -1;
  std::vector<std::string> cities_;
  int cityIndex_ = -1;
  std::vector<std::pair<int32_t, std::string>> standards_;
  int standardIndex_ = -1;
  std::vector<int> rows_;  // list positions of the listed entries
  int selectedRow_ = -1;
  std::string nameField_;
  int freqField_ = 0;
  int slider_ = kSliderCentre;
  bool editEnabled_ = true;
  std::string searchCaption_ = "Search";
  int sortColumn_ = -1;
  bool sortAscending_ = true;
};

}  // namespace brisk
