#pragma once

#include <functional>
#include <map>

namespace brisk {

class CMervoBoxView;

// The command ids of the panels and menus and what each does. Unknown ids
// do nothing.
class ViewCommands {
 public:
  using Handler = std::function<void(CMervoBoxView&)>;

  explicit ViewCommands(CMervoBoxView& view);

  // True when id is a command of the table (it then ran).
  bool Run(int id);
  bool Has(int id) const { return table_.count(id) != 0; }
  // Every id of the table, for the front end's controls and for tests.
  std::vector<int> Ids() const;
  // The playback and snapshot commands go here until the player is wired.
  void SetPlaybackHandler(std::function<void(int id)> handler) { playback_ = std::move(handler); }
  // Told of every id that reaches the table, known or not, before it runs;
  // answering false holds the command back (tests of the front ends).
  void SetObserver(std::function<bool(int id)> observer) { observer_ = std::move(observer); }

 private:
  void Add(std::initializer_list<int> ids, Handler handler);
  void Playback(int id);

  CMervoBoxView& view_;
  std::map<int, Handler> table_;
  std::function<void(int)> playback_;
  std::function<bool(int)> observer_;
};

}  // namespace brisk
