#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "drivers/virtual/Scene.h"
#include "drivers/virtual/TestCardRenderer.h"

namespace brisk {
namespace {

struct Frame {
  Frame(int w, int h) : bytes(static_cast<size_t>(w) * h * 3 / 2) {
    frame.width = w;
    frame.height = h;
    frame.plane[0] = bytes.data();
    frame.plane[1] = frame.plane[0] + static_cast<size_t>(w) * h;
    frame.plane[2] = frame.plane[1] + static_cast<size_t>(w) * h / 4;
    frame.stride[0] = w;
    frame.stride[1] = frame.stride[2] = w / 2;
  }
  int Y(int x, int y) const { return frame.plane[0][y * frame.stride[0] + x]; }
  std::vector<uint8_t> bytes;
  PlanarFrame frame;
};

Scene Card() {
  Scene scene;
  scene.picture = Scene::Picture::kTestCard;
  scene.input = "TV";
  scene.title = "Halvard 1";
  scene.detail = "49.75 MHZ";
  scene.theme = 1;
  return scene;
}

// Mean absolute luma difference between row y of a at x + dx and of b at x.
double RowDifference(const Frame& a, const Frame& b, int y, int dx) {
  const int w = a.frame.width;
  double sum = 0;
  for (int x = 0; x + dx < w; ++x) {
    sum += std::abs(a.Y(x + dx, y) - b.Y(x, y));
  }
  return sum / (w - dx);
}

struct Size {
  int width;
  int height;
};

class TestCardTest : public ::testing::TestWithParam<Size> {};

// The card carries detail that moves as a camera pan does: the scenery band
// of picture k + 1 is that of picture k moved 4 pixels left (up to the
// grain), while the plain picture beside it moves by less than that.
TEST_P(TestCardTest, SceneryPansFourPixelsAPicture) {
  const Size s = GetParam();
  TestCardRenderer renderer(s.width, s.height, 25, 1);
  Frame first(s.width, s.height);
  Frame second(s.width, s.height);
  renderer.Render(Card(), 10, 0, first.frame);
  renderer.Render(Card(), 11, 0, second.frame);
  const int band = (s.height * 3 / 8 + s.height / 16) & ~1;  // a row inside the band
  const double panned = RowDifference(first, second, band, 4);
  const double still = RowDifference(first, second, band, 0);
  EXPECT_LT(panned, 2.0) << "only the grain differs once the pan is undone";
  EXPECT_GT(still, panned + 5.0) << "the band has detail, and it moves";
}

// Every picture has its own grain: two pictures differ all over, while the
// same picture drawn twice is the same.
TEST_P(TestCardTest, GrainChangesEveryPictureAndNothingElseIsRandom) {
  const Size s = GetParam();
  TestCardRenderer renderer(s.width, s.height, 25, 1);
  Frame a(s.width, s.height);
  Frame again(s.width, s.height);
  Frame next(s.width, s.height);
  renderer.Render(Card(), 3, 0, a.frame);
  renderer.Render(Card(), 3, 0, again.frame);
  renderer.Render(Card(), 4, 0, next.frame);
  EXPECT_EQ(a.bytes, again.bytes);
  const int inBars = s.height / 8;  // above the moving block, in the colour bars
  const double grain = RowDifference(a, next, inBars, 0);
  EXPECT_GT(grain, 0.5);
  EXPECT_LT(grain, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TestCardTest,
                         ::testing::Values(Size{720, 576}, Size{480, 480}, Size{352, 288},
                                           Size{352, 240}));

}  // namespace
}  // namespace brisk
