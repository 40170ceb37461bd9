#pragma once

#include <cstdint>
#include <vector>

#include "drivers/virtual/PictureAdjust.h"
#include "drivers/virtual/PlanarFrame.h"
#include "drivers/virtual/Scene.h"

namespace brisk {

// Draws the box's pictures at one frame size: the test card (colour bars, a
// grey ramp, the channel's name, the input and frequency, a moving block, a
// band of detailed scenery panning across under the bars, the time of day, a
// running time code and a light grain over the whole picture, so that an
// encoder meets the moving detail and noise of a broadcast), noise for a
// tuner between stations, and a blue "NO SIGNAL" screen. The still part of a
// card is drawn once and kept; each frame copies it and draws what moves.
// The picture controls are applied last.
class TestCardRenderer {
 public:
  TestCardRenderer(int width, int height, int fpsNum, int fpsDen);

  // Frame frameIndex of the stream; wallStart is the local time of day of
  // frame 0 in seconds since 1970.
  void Render(const Scene& scene, int64_t frameIndex, int64_t wallStart, const PlanarFrame& out);

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void DrawCard(const Scene& scene);
  void DrawNoise(int64_t frameIndex, const PlanarFrame& out) const;
  void DrawMotion(int64_t frameIndex, int64_t wallStart, const PlanarFrame& out) const;
  void DrawScenery(const Scene& scene);
  void PanScenery(int64_t frameIndex, const PlanarFrame& out) const;
  void DrawGrain(int64_t frameIndex, const PlanarFrame& out) const;
  void Text(const PlanarFrame& frame, int centreX, int y, int scale, const std::string& text,
            uint8_t value) const;

  int width_;
  int height_;
  int fpsNum_;
  int fpsDen_;
  std::vector<uint8_t> card_;  // the still picture, Y then U then V
  // The scenery band, twice the picture's width so that any window of it is
  // one copy: Y rows of 2 W, then U and V rows of W.
  std::vector<uint8_t> scenery_;
  int sceneryTop_ = 0;
  int sceneryHeight_ = 0;
  Scene cardScene_;
  bool haveCard_ = false;
  PictureAdjust adjust_;
};

}  // namespace brisk
