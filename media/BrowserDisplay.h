#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brisk {

// One tile of the media browser.
struct BrowserTile {
  std::string label;    // the file name without folder and extension
  std::string file;     // the listed file: what selecting the tile opens
  std::string picture;  // the image the tile is drawn from; empty: the default tile
  bool video = false;
};

// How the front end draws the browser's tiles. Each tile is 90 x 90: filled
// with the button face colour, framed with a 3-D rectangle (white top-left,
// black bottom-right), and the picture file, loaded by the front end's
// picture loader, stretched into the tile shrunk by 4 pixels on each side
// (82 x 82) without keeping its aspect ratio. A picture that cannot be
// loaded, or an empty one, gives the default tile.
class BrowserDisplay {
 public:
  static constexpr int kTileWidth = 90;
  static constexpr int kTileHeight = 90;
  static constexpr int kTileInset = 4;
  static constexpr uint32_t kTransparentKey = 0xFF00FF;

  virtual ~BrowserDisplay() = default;
  // The list was cleared and filled again: every tile is drawn, in order.
  virtual void TilesReset(const std::vector<BrowserTile>& /*tiles*/) {}
  // The tile at index has a new picture: that tile is drawn again.
  virtual void TileChanged(int /*index*/, const BrowserTile& /*tile*/) {}
};

}  // namespace brisk
