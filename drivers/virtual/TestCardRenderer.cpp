/*
 * Draws what the box's decoder would see for a scene into a caller's 4:2:0 frame, then applies the
 * picture controls. Noise scenes are regenerated in full for each picture. Other scenes copy a
 * still card, rendered into card_ (packed Y, U, V at the constructor's size) only when SameCard
 * reports a change, along with a scenery strip seeded by the theme. On the test card each picture
 * then gets the panned scenery, a sweeping block, the clock and time code, and fresh grain, in
 * that order. The output frame must have the size the renderer was built with.
 */
#include "drivers/virtual/TestCardRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "drivers/virtual/BitmapFont.h"

namespace brisk {
namespace {

struct Yuv {
  uint8_t y, u, v;
};

// 75% colour bars: white, yellow, cyan, green, magenta, red, blue, black.
constexpr Yuv kBars[8] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                          {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};
// Lower-part tint per card theme (test card first, then stations in turn).
constexpr Yuv kThemes[8] = {{40, 128, 128}, {45, 150, 110}, {45, 110, 150}, {45, 150, 150},
                            {45, 110, 110}, {45, 140, 100}, {45, 100, 140}, {45, 160, 128}};
constexpr Yuv kNoSignalBlue = {41, 240, 110};

// Rounds down to even, keeping rectangles aligned to chroma samples.
int Even(int v) {
  return v & ~1;
}

}  // namespace

TestCardRenderer::TestCardRenderer(int width, int height, int fpsNum, int fpsDen)
    : width_(width), height_(height), fpsNum_(fpsNum), fpsDen_(fpsDen) {
  // Y of width * height, then U and V of a quarter each.
  card_.resize(static_cast<size_t>(width) * height * 3 / 2);
}

void TestCardRenderer::Text(const PlanarFrame& frame, int centreX, int y, int scale,
                            const std::string& text, uint8_t value) const {
  // Centres the text on centreX. Only luma is drawn, so the text keeps the colour under it.
  const int x = centreX - BitmapFont::TextWidth(text, scale) / 2;
  BitmapFont::Draw(frame.plane[0], frame.stride[0], frame.width, frame.height, x, y, scale, text,
                   value);
}

void TestCardRenderer::DrawCard(const Scene& scene) {
  PlanarFrame card;
  card.width = width_;
  card.height = height_;
  card.plane[0] = card_.data();
  // The card's planes are packed one after another with no row padding.
  card.plane[1] = card.plane[0] + static_cast<size_t>(width_) * height_;
  card.plane[2] = card.plane[1] + static_cast<size_t>(width_) * height_ / 4;
  card.stride[0] = width_;
  card.stride[1] = card.stride[2] = width_ / 2;
  const int w = width_;
  const int h = height_;
  // Text scale: the name fills about an eighth of the height at most.
  const int big = std::max(1, h / 72);
  const int small = std::max(1, h / 144);

  if (scene.picture == Scene::Picture::kNoSignal) {
    card.Fill(0, 0, w, h, kNoSignalBlue.y, kNoSignalBlue.u, kNoSignalBlue.v);
    Text(card, w / 2, h / 2 - BitmapFont::kCellHeight * big, big, "NO SIGNAL", 235);
    Text(card, w / 2, h / 2 + BitmapFont::kCellHeight * small, small, scene.input, 200);
    return;
  }
  // At 576 lines the bars take rows 0 to 287, the ramp rows 288 to 333, and the tinted part the
  // rest.
  const int barsBottom = Even(h / 2);
  const int rampBottom = Even(h * 58 / 100);
  for (int i = 0; i < 8; ++i) {
    card.Fill(Even(w * i / 8), 0, Even(w * (i + 1) / 8), barsBottom, kBars[i].y, kBars[i].u,
              kBars[i].v);
  }
  // Grey ramp from black to white.
  card.Fill(0, barsBottom, w, rampBottom, 16, 128, 128);
  for (int y = barsBottom; y < rampBottom; ++y) {
    uint8_t* line = card.plane[0] + y * card.stride[0];
    for (int x = 0; x < w; ++x) {
      // x = 0 gives 16 and x = w - 1 gives 235; the max keeps a one-pixel width from dividing by
      // zero.
      line[x] = static_cast<uint8_t>(16 + 219 * x / std::max(1, w - 1));
    }
  }
  // Themes beyond 7 wrap round.
  const Yuv& tint = kThemes[static_cast<size_t>(scene.theme) % 8];
  card.Fill(0, rampBottom, w, h, tint.y, tint.u, tint.v);
  // A frame around the picture.
  const int edge = std::max(2, Even(h / 96));
  card.Fill(0, 0, w, edge, 235, 128, 128);
  card.Fill(0, h - edge, w, h, 235, 128, 128);
  card.Fill(0, 0, edge, h, 235, 128, 128);
  card.Fill(w - edge, 0, w, h, 235, 128, 128);

  int name = big;
  // Steps the title scale down until the title fits inside the border with a margin, stopping at 1
  // however long the title is.
  while (name > 1 && BitmapFont::TextWidth(scene.title, name) > w - 4 * edge) {
    --name;
  }
  int y = rampBottom + h / 40;
  Text(card, w / 2, y, name, scene.title, 235);
  y += BitmapFont::kCellHeight * name + h / 60;
  std::string line = scene.input;
  if (!scene.detail.empty()) {
    line += "  " + scene.detail;
  }
  Text(card, w / 2, y, small, line, 200);
  // The scenery depends on the theme and the size, so it is rebuilt along with the card.
  DrawScenery(scene);
}

void TestCardRenderer::DrawNoise(int64_t frameIndex, const PlanarFrame& out) const {
  // Seeded per frame, so the same frame index gives the same snow.
  uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(frameIndex + 1);
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int y = 0; y < out.height; ++y) {
    uint8_t* line = out.plane[0] + y * out.stride[0];
    int x = 0;
    for (; x + 8 <= out.width; x += 8) {
      // Grey snow of modest depth: it looks the part and an encoder at its
      // coarsest steps keeps it within the stream's bitrate.
      // Two draws in one: bits 0-4 and bits 3-6 of each byte.
      const uint64_t bits = next();
      // Each byte is 96 plus 0 to 31 plus 0 to 15, at most 142, so no byte carries into the next.
      const uint64_t r = 0x6060606060606060ull + (bits & 0x1F1F1F1F1F1F1F1Full) +
                         ((bits >> 3) & 0x0F0F0F0F0F0F0F0Full);
      std::memcpy(line + x, &r, 8);
    }
    // Leftover pixels take one draw each, giving 96 to 127.
    for (; x < out.width; ++x) {
      line[x] = static_cast<uint8_t>(0x60 + (next() & 0x1F));
    }
  }
  for (int p = 1; p < 3; ++p) {
    for (int y = 0; y < out.height / 2; ++y) {
      uint8_t* line = out.plane[p] + y * out.stride[p];
      int x = 0;
      for (; x + 8 <= out.width / 2; x += 8) {
        // Chroma stays at 124 to 131, close to neutral 128, so the snow stays grey.
        const uint64_t r = 0x7C7C7C7C7C7C7C7Cull + (next() & 0x0707070707070707ull);
        std::memcpy(line + x, &r, 8);
      }
      for (; x < out.width / 2; ++x) {
        line[x] = static_cast<uint8_t>(124 + (next() & 7));
      }
    }
  }
}

// A strip of made-up scenery: blocks of random width, shade and colour
// (buildings, fields), each with a texture of its own (plain, stripes, a
// fine check or a ramp), over a rolling horizon. It repeats after W pixels
// and is stored twice over so that a window at any offset is one copy.
void TestCardRenderer::DrawScenery(const Scene& scene) {
  const int w = width_;
  sceneryTop_ = Even(height_ * 3 / 8);
  // At 576 lines the band starts at row 216 and runs for 72 rows, ending where the bars end.
  sceneryHeight_ = std::max(2, Even(height_ / 8));
  const int rows = sceneryHeight_;
  scenery_.assign(static_cast<size_t>(w) * 3 * rows, 0);  // Y, then U and V of W * rows / 2
  uint8_t* luma = scenery_.data();
  // U starts after 2 * W * rows luma bytes; each chroma plane is rows/2 rows of W bytes, holding
  // two copies of W/2.
  uint8_t* u = luma + static_cast<size_t>(w) * 2 * rows;
  uint8_t* v = u + static_cast<size_t>(w) * (rows / 2);
  // Seeded by theme, so a station's scenery comes out the same each time its card is drawn.
  uint32_t seed = 0x2545F491u * static_cast<uint32_t>(scene.theme + 1);
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  int x = 0;
  while (x < w) {
    // Block widths are 8 to 47 pixels, rounded down to even and cut at the right edge. A width of
    // 0 from a one-pixel remainder still advances by 2 through the max below.
    const int span = std::min(w - x, 8 + static_cast<int>(next() % 40)) & ~1;
    const int shade = 40 + static_cast<int>(next() % 170);
    // Sky rows lie above top, which reaches at most half the band.
    const int top = static_cast<int>(next() % static_cast<uint32_t>(std::max(1, rows / 2)));
    const uint32_t texture = next() % 4;
    const auto cu = static_cast<uint8_t>(96 + next() % 64);
    const auto cv = static_cast<uint8_t>(96 + next() % 64);
    for (int y = 0; y < rows; ++y) {
      for (int i = 0; i < std::max(span, 2); ++i) {
        const int col = x + i;
        if (col >= w) {
          break;
        }
        int value = 0;
        if (y < top) {  // sky, brighter towards the horizon
          // The sky brightens from 150 at the top row to just under 210 at the horizon.
          value = 150 + 60 * y / std::max(1, top);
        } else {
          switch (texture) {
            case 0:
              value = shade;
              break;
            case 1:
              // Vertical stripes three pixels wide, alternating +24 and -24.
              value = shade + ((col / 3) % 2 == 0 ? 24 : -24);
              break;
            case 2:
              // A fine checkerboard of +16 and -16.
              value = shade + (((col ^ y) & 1) != 0 ? 16 : -16);
              break;
            default:
              // A vertical ramp from shade - 30 at the horizon to just under shade + 30 at the
              // bottom.
              value = shade - 30 + 60 * (y - top) / std::max(1, rows - top);
              break;
          }
        }
        // Clamped to 16 to 235, the range DrawGrain relies on.
        const auto pixel = static_cast<uint8_t>(std::clamp(value, 16, 235));
        luma[static_cast<size_t>(y) * 2 * w + static_cast<size_t>(col)] = pixel;
        // A second copy sits W pixels on, so any window of W pixels is contiguous.
        luma[static_cast<size_t>(y) * 2 * w + static_cast<size_t>(col + w)] = pixel;
        // Chroma is set once per 2x2 block, in both halves of its doubled row of W bytes.
        if (y % 2 == 0 && col % 2 == 0) {
          const size_t at =
              static_cast<size_t>(y / 2) * static_cast<size_t>(w) + static_cast<size_t>(col / 2);
          u[at] = u[at + static_cast<size_t>(w / 2)] = y < top ? 140 : cu;
          v[at] = v[at + static_cast<size_t>(w / 2)] = y < top ? 110 : cv;
        }
      }
    }
    x += std::max(span, 2);
  }
}

// The scenery band seen through a window that pans 4 pixels a picture.
void TestCardRenderer::PanScenery(int64_t frameIndex, const PlanarFrame& out) const {
  const int w = width_;
  // Even offsets keep luma and chroma aligned. At 720 wide, picture 200 reads luma from offset 800
  // mod 720 = 80 and chroma from 40.
  const auto offset = static_cast<size_t>((frameIndex * 4) % std::max(w, 1)) & ~size_t{1};
  const uint8_t* luma = scenery_.data();
  const uint8_t* u = luma + static_cast<size_t>(w) * 2 * sceneryHeight_;
  const uint8_t* v = u + static_cast<size_t>(w) * (sceneryHeight_ / 2);
  for (int y = 0; y < sceneryHeight_; ++y) {
    // A window of w bytes starting below w stays within the doubled row.
    std::memcpy(out.plane[0] + (sceneryTop_ + y) * out.stride[0],
                luma + static_cast<size_t>(y) * 2 * w + offset, static_cast<size_t>(w));
  }
  for (int y = 0; y < sceneryHeight_ / 2; ++y) {
    const size_t from = static_cast<size_t>(y) * static_cast<size_t>(w) + offset / 2;
    std::memcpy(out.plane[1] + (sceneryTop_ / 2 + y) * out.stride[1], u + from,
                static_cast<size_t>(w / 2));
    std::memcpy(out.plane[2] + (sceneryTop_ / 2 + y) * out.stride[2], v + from,
                static_cast<size_t>(w / 2));
  }
}

// Grain of -2 to +2 on every luma sample, different in every picture, as a
// received picture has. Eight samples per step; luma stays within 16 to 235
// before the grain, so no byte carries into its neighbour.
void TestCardRenderer::DrawGrain(int64_t frameIndex, const PlanarFrame& out) const {
  uint64_t state = 0xD1B54A32D192ED03ull * static_cast<uint64_t>(frameIndex + 1);
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int y = 0; y < out.height; ++y) {
    uint8_t* line = out.plane[0] + y * out.stride[0];
    int x = 0;
    for (; x + 8 <= out.width; x += 8) {
      const uint64_t r = next();
      // Per byte, 0 to 3 plus 0 to 1; with the 2 subtracted below, that gives -2 to +2.
      const uint64_t grain = (r & 0x0303030303030303ull) + ((r >> 4) & 0x0101010101010101ull);
      uint64_t pixels = 0;
      std::memcpy(&pixels, line + x, 8);
      // Adding before subtracting keeps every byte between 16 and 239 in between, so no carry or
      // borrow crosses bytes.
      pixels = pixels + grain - 0x0202020202020202ull;
      std::memcpy(line + x, &pixels, 8);
    }
  }
}

void TestCardRenderer::DrawMotion(int64_t frameIndex, int64_t wallStart,
                                  const PlanarFrame& out) const {
  const int w = width_;
  const int h = height_;
  // A block sweeping across the bars and back every four seconds.
  const int64_t period = 4LL * fpsNum_ / fpsDen_;
  const int64_t phase = frameIndex % std::max<int64_t>(period, 2);
  const int64_t half = std::max<int64_t>(period / 2, 1);
  // At 576 lines the block is 56 pixels square.
  const int size = Even(std::max(8, h / 10));
  const int64_t travel = w - size;
  // A triangle wave: x rises from 0 to w - size over the first half of the period and returns over
  // the second.
  const int x = Even(
      static_cast<int>(phase < half ? travel * phase / half : travel * (period - phase) / half));
  const int y = Even(h / 4 - size / 2);
  out.Fill(x, y, x + size, y + size, 16, 128, 128);
  // A black square with a white inside, leaving a 4-pixel black rim.
  out.Fill(x + 4, y + 4, x + size - 4, y + size - 4, 235, 128, 128);

  // Time of day and the stream's running time.
  const int64_t elapsedFrames = frameIndex;
  // At 30000/1001, frame 100 gives 3 seconds and 100 - 89 = 11 frames.
  const int64_t seconds = elapsedFrames * fpsDen_ / fpsNum_;
  const auto frames = static_cast<int>(elapsedFrames - seconds * fpsNum_ / fpsDen_);
  // The time of day is the start time plus the elapsed stream seconds, shown in local time.
  std::time_t now = static_cast<std::time_t>(wallStart + seconds);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  char code[32];
  std::snprintf(code, sizeof code, "%02lld:%02lld:%02lld:%02d",
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60), frames);
  const int big = std::max(1, h / 72);
  const int small = std::max(1, h / 144);
  // Places the two lines so that they end h/40 above the bottom of the picture.
  const int clockY = h - h / 40 - BitmapFont::kCellHeight * (big + small) - h / 60;
  Text(out, w / 2, clockY, big, clock, 235);
  Text(out, w / 2, clockY + BitmapFont::kCellHeight * big + h / 60, small, code, 180);
}

void TestCardRenderer::Render(const Scene& scene, int64_t frameIndex, int64_t wallStart,
                              const PlanarFrame& out) {
  if (scene.picture == Scene::Picture::kNoise) {
    DrawNoise(frameIndex, out);
  } else {
    // Redraws the still card only on the first call, or when something other than motion, clock or
    // controls changed.
    if (!haveCard_ || !scene.SameCard(cardScene_)) {
      DrawCard(scene);
      cardScene_ = scene;
      haveCard_ = true;
    }
    const uint8_t* src = card_.data();
    for (int p = 0; p < 3; ++p) {
      const int pw = p == 0 ? width_ : width_ / 2;
      const int ph = p == 0 ? height_ : height_ / 2;
      // The card is packed at plane width; the output may have wider strides.
      for (int y = 0; y < ph; ++y) {
        std::memcpy(out.plane[p] + y * out.stride[p], src + static_cast<size_t>(y) * pw,
                    static_cast<size_t>(pw));
      }
      src += static_cast<size_t>(pw) * ph;
    }
    // Only the test card moves; the no-signal card stays still.
    if (scene.picture == Scene::Picture::kTestCard) {
      PanScenery(frameIndex, out);
      DrawMotion(frameIndex, wallStart, out);
      // Grain goes last, so it covers the block and the clock too.
      DrawGrain(frameIndex, out);
    }
  }
  // The controls apply to every picture, snow included.
  adjust_.Apply(scene.controls, out);
}

}  // namespace brisk
