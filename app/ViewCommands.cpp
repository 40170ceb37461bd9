/*
 * Fills a map from command ids to handlers once, at construction, and then dispatches ids through
 * Run. Several ids may share one handler. Run first asks the optional observer, which can hold a
 * command back, then looks the id up and calls its handler with the view. Record, input and search
 * commands check the view's debounce clock, view mode or recording state before they act. The
 * playback and snapshot ids are passed on to a separately set handler and are dropped while none
 * is set.
 */
#include "app/ViewCommands.h"

#include <vector>

#include "app/MervoBoxView.h"
#include "app/RemoteKeys.h"

namespace brisk {
namespace {

// Window in milliseconds passed to the view's debounce clock. When the clock reports a repeat, the
// command is skipped.
constexpr uint32_t kDebounceMs = 500;
// Captions of the settings pages, by string number.
constexpr int kVideoPage = 16;
constexpr int kAdvancedPage = 9;
constexpr int kFormatPage = 11;
constexpr int kSchedulePage = 14;
constexpr int kTvPage = 15;
// String number of the question that Confirm shows before a channel search.
constexpr int kSearchQuestion = 35086;

// Shared by the four input commands. On a repeat, only StateChanged runs, so the panel is redrawn
// from the unchanged state. Otherwise the wait cursor is shown while SelectInput runs.
void SelectInputCommand(CMervoBoxView& v, int input) {
  if (v.debounce().IsRepeatedCommand(kDebounceMs)) {
    v.host().StateChanged();  // only the panel is drawn again
    return;
  }
  v.host().SetWaitCursor(true);
  v.SelectInput(input);
  v.host().SetWaitCursor(false);
}

}  // namespace

ViewCommands::ViewCommands(CMervoBoxView& view) : view_(view) {
  Add({1035}, [](CMervoBoxView& v) {
    // The debounce clock is asked before the mode is checked, so a press outside live mode still
    // counts for it. Recording toggles only in live mode.
    if (!v.debounce().IsRepeatedCommand(kDebounceMs) && v.viewMode() == CMervoBoxView::kLive) {
      v.session().RecordToggle();
    }
  });
  Add({4111}, [](CMervoBoxView& v) { SelectInputCommand(v, 1); });
  Add({4112}, [](CMervoBoxView& v) { SelectInputCommand(v, 2); });
  Add({4113}, [](CMervoBoxView& v) { SelectInputCommand(v, 3); });
  Add({4114}, [](CMervoBoxView& v) { SelectInputCommand(v, 4); });
  // Each id is captured by value, so every lambda forwards its own id to Playback.
  for (int id : {4083, 4082, 4086, 4079, 4080, 4081, 4087, 4088, 4089, 4085, 4031}) {
    Add({id}, [this, id](CMervoBoxView&) { Playback(id); });
  }
  Add({4090, 36773}, [](CMervoBoxView& v) { v.channels().selection().ChannelUp(); });
  Add({4091, 36774}, [](CMervoBoxView& v) { v.channels().selection().ChannelDown(); });
  Add({36776}, [](CMervoBoxView& v) { v.channels().selection().ChannelBack(); });
  Add({36775}, [](CMervoBoxView& v) {
    // Asks for favourites-only exactly when settings().favor is 0. The redraw then refreshes the
    // panel.
    v.channels().selection().SetFavouritesOnly(v.settings().favor == 0);
    v.host().StateChanged();
  });
  Add({4092, 36772}, [](CMervoBoxView& v) {
    // A search runs only when no recording is active and the user confirms. PrepareScan runs
    // before the scan starts on the channel table.
    if (!v.session().IsRecording() && v.dialogs().Confirm(kSearchQuestion)) {
      v.PrepareScan();
      v.channels().scan().Start(v.channels().table());
    }
  });
  Add({32777}, [](CMervoBoxView& v) { v.ToggleFullScreen(); });
  Add({4300}, [](CMervoBoxView& v) {
    // Reselecting the current input is the "back to live" command. It is ignored while the device
    // is not ready.
    if (v.deviceReady()) {
      v.SelectInput(v.currentInput());
    }
  });
  Add({4125}, [](CMervoBoxView& v) { v.remoteKeys().OnKey(80); });
  Add({4002}, [](CMervoBoxView& v) { v.OpenSettings(kVideoPage); });
  Add({4003}, [](CMervoBoxView& v) { v.OpenSettings(kAdvancedPage); });
  Add({4004}, [](CMervoBoxView& v) { v.OpenSettings(kFormatPage); });
  Add({4005, 4006}, [](CMervoBoxView& v) { v.OpenSettings(kSchedulePage); });
  Add({4007}, [](CMervoBoxView& v) { v.OpenSettings(kTvPage); });
  Add({32771, 0xE140}, [](CMervoBoxView& v) { v.host().ShowAbout(); });
  Add({0xE146}, [](CMervoBoxView& v) { v.ShowHelp(); });
}

// Assigns by id, so if an id is added twice, the later handler wins.
void ViewCommands::Add(std::initializer_list<int> ids, Handler handler) {
  for (int id : ids) {
    table_[id] = handler;
  }
}

// The observer sees an id before it is looked up, so it sees unknown ids too. Run returns false
// both when the observer holds the id back and when the id is not in the table.
bool ViewCommands::Run(int id) {
  if (observer_ && !observer_(id)) {
    return false;
  }
  auto it = table_.find(id);
  if (it == table_.end()) {
    return false;
  }
  it->second(view_);
  return true;
}

// The ids come out in ascending order, because table_ is a std::map.
std::vector<int> ViewCommands::Ids() const {
  std::vector<int> ids;
  for (const auto& [id, handler] : table_) {
    ids.push_back(id);
  }
  return ids;
}

void ViewCommands::Playback(int id) {
  if (playback_) {
    playback_(id);
  }
}

}  // namespace brisk
