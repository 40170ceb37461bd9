/*
 * Draws the folder browser: a row of list buttons above an icon-mode list, whose icons are painted
 * here from each tile's picture file. Reset and Change keep shown_, a copy of the tiles, matched
 * to the list items by index. Activating an item looks its file up in shown_. Button clicks and
 * item activation reach the outside only through the opened, listChosen and folderChosen
 * callbacks, and each is skipped while unset.
 */
#include "app/qt/BrowserPanel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisk {
namespace {

// A tile as the browser draws it: the face colour, a raised frame, and the
// picture stretched into the tile shrunk by the inset; the default tile
// when the picture cannot be loaded.
QIcon TileIcon(const BrowserTile& tile) {
  // Tile size and inset come from BrowserDisplay, the same constants the list uses for its icon
  // and grid sizes.
  const int w = BrowserDisplay::kTileWidth;
  const int h = BrowserDisplay::kTileHeight;
  const int inset = BrowserDisplay::kTileInset;
  QPixmap pixmap(w, h);
  pixmap.fill(QColor(0xd9, 0xd9, 0xd9));
  QPainter painter(&pixmap);
  // The picture stays null when the tile has no path or the file fails to load. Both cases fall
  // through to the drawn default.
  QImage picture;
  if (!tile.picture.empty()) {
    picture.load(QString::fromStdString(tile.picture));
  }
  // The area is the tile less the inset on every side. For example, a 90 x 90 tile with an inset
  // of 5 gives an 80 x 80 area at (5, 5).
  const QRect inside(inset, inset, w - 2 * inset, h - 2 * inset);
  if (!picture.isNull()) {
    // drawImage stretches the picture to fill the area; it does not keep the aspect ratio.
    painter.drawImage(inside, picture);
  } else {
    // The default tile: a film frame for videos, a landscape for pictures.
    painter.setBrush(QColor(0x6c, 0x75, 0x7d));
    painter.setPen(Qt::NoPen);
    // The backing shape is shrunk 8 px on the left and right and 14 px on the top and bottom, with
    // corners rounded by 4 px.
    painter.drawRoundedRect(inside.adjusted(8, 14, -8, -14), 4, 4);
    painter.setBrush(Qt::white);
    const QPoint c = inside.center();
    if (tile.video) {
      // A right-pointing triangle around the centre: 20 px wide and 22 px tall.
      const QPoint play[3] = {c + QPoint(-8, -11), c + QPoint(-8, 11), c + QPoint(12, 0)};
      painter.drawPolygon(play, 3);
    } else {
      painter.drawEllipse(c + QPoint(8, -8), 5, 5);
    }
  }
  // The frame is drawn last, over the picture: white top and left edges, black right and bottom
  // edges.
  painter.setPen(Qt::white);
  painter.drawLine(0, 0, w - 1, 0);
  painter.drawLine(0, 0, 0, h - 1);
  painter.setPen(Qt::black);
  painter.drawLine(w - 1, 0, w - 1, h - 1);
  painter.drawLine(0, h - 1, w - 1, h - 1);
  return QIcon(pixmap);
}

}  // namespace

BrowserPanel::BrowserPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("panel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout();
  videos_ = new QPushButton(tr("Videos"));
  pictures_ = new QPushButton(tr("Pictures"));
  auto* folder = new QPushButton(tr("Dir"));
  // Only the two list buttons are checkable; "Dir" stays a plain button.
  for (QPushButton* b : {videos_, pictures_}) {
    b->setCheckable(true);
  }
  buttons->addWidget(videos_);
  buttons->addWidget(pictures_);
  buttons->addWidget(folder);
  layout->addLayout(buttons);
  tiles_ = new QListWidget();
  tiles_->setViewMode(QListView::IconMode);
  tiles_->setIconSize(QSize(BrowserDisplay::kTileWidth, BrowserDisplay::kTileHeight));
  // Each grid cell is 16 px wider and 30 px taller than a tile, which leaves room for the wrapped
  // label.
  tiles_->setGridSize(QSize(BrowserDisplay::kTileWidth + 16, BrowserDisplay::kTileHeight + 30));
  tiles_->setResizeMode(QListView::Adjust);
  tiles_->setMovement(QListView::Static);
  tiles_->setWordWrap(true);
  tiles_->setStyleSheet("QListWidget { background: #22272e; color: #e6e6e6; border: none; }");
  layout->addWidget(tiles_, 1);
  connect(videos_, &QPushButton::clicked, this, [this] {
    if (listChosen) {
      listChosen(true);
    }
  });
  connect(pictures_, &QPushButton::clicked, this, [this] {
    if (listChosen) {
      listChosen(false);
    }
  });
  connect(folder, &QPushButton::clicked, this, [this] {
    if (folderChosen) {
      folderChosen();
    }
  });
  connect(tiles_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const int index = tiles_->row(item);
    // Ignores an unset callback and any row outside shown_.
    if (opened && index >= 0 && index < static_cast<int>(shown_.size())) {
      // A copy: opening may list the folder again and replace the tiles.
      const std::string file = shown_[static_cast<size_t>(index)].file;
      opened(file);
    }
  });
}

// The two list buttons are not in an exclusive group, so this call is what keeps exactly one of
// them checked.
void BrowserPanel::SetShowsVideos(bool videos) {
  videos_->setChecked(videos);
  pictures_->setChecked(!videos);
}

void BrowserPanel::Reset(const std::vector<BrowserTile>& tiles) {
  // shown_ is replaced before the items are rebuilt, so that row i and shown_[i] stay the same
  // tile.
  shown_ = tiles;
  tiles_->clear();
  for (const BrowserTile& tile : tiles) {
    new QListWidgetItem(TileIcon(tile), QString::fromStdString(tile.label), tiles_);
  }
}

void BrowserPanel::Change(int index, const BrowserTile& tile) {
  // An index outside the list is ignored.
  if (index < 0 || index >= tiles_->count()) {
    return;
  }
  shown_[static_cast<size_t>(index)] = tile;
  tiles_->item(index)->setIcon(TileIcon(tile));
}

}  // namespace brisk
