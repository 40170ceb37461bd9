#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "media/BrowserDisplay.h"

class QListWidget;
class QPushButton;

namespace brisk {

// The browser panel: the tiles of the listed folder (90 x 90, framed, the
// picture stretched inside), "Videos" and "Pictures" to choose the list,
// and "Dir" to choose its folder. A click on a tile opens its file.
class BrowserPanel : public QWidget {
 public:
  explicit BrowserPanel(QWidget* parent = nullptr);

  void Reset(const std::vector<BrowserTile>& tiles);
  void Change(int index, const BrowserTile& tile);
  void SetShowsVideos(bool videos);

  std::function<void(std::string file)> opened;
  std::function<void(bool videos)> listChosen;
  std::function<void()> folderChosen;

 private:
  QListWidget* tiles_ = nullptr;
  QPushButton* videos_ = nullptr;
  QPushButton* pictures_ = nullptr;
  std::vector<BrowserTile> shown_;
};

}  // namespace brisk
