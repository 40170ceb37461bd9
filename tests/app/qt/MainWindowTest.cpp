// The main window on the virtual box: live video painted, every command
// button reaching the view with its id, the snapshot display drawn over the
// picture, full screen in and out, and the program's own box closing itself.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/Dialogs.h"
#include "app/ViewCommands.h"
#include "app/qt/VideoWidget.h"
#include "platform/ManualClock.h"
#include "tests/app/qt/WindowWorld.h"

namespace brisk {
namespace {

constexpr int kWaitMs = 20000;

// The picture area of the video widget in a grab of the whole window.
QImage PictureOf(const QImage& grab, const MainWindow& window) {
  const VideoWidget& video = *window.video();
  return grab.copy(video.PictureRect().translated(video.mapTo(&window, QPoint(0, 0))));
}

// The whole video widget (the displays may lie beside a 4:3 picture).
QImage VideoAreaOf(const QImage& grab, const MainWindow& window) {
  const VideoWidget& video = *window.video();
  return grab.copy(video.rect().translated(video.mapTo(&window, QPoint(0, 0))));
}

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, ShowsLiveVideoFromTheBox) {
  VideoWidget& video = *world().window->video();
  const uint64_t before = video.framesShown();
  ASSERT_TRUE(WaitFor([&] { return video.framesShown() >= before + 5; }, kWaitMs))
      << "frames shown: " << video.framesShown();
  const QImage picture = PictureOf(world().window->grab().toImage(), *world().window);
  ASSERT_GT(picture.width(), 300);
  const PixelStats stats = Measure(picture);
  EXPECT_GT(stats.distinctColours, 500);
  EXPECT_GT(stats.lumaVariance, 500.0);
}

// Each command button of the window, found by its text and tool tip, and
// whether it can be pressed on the live video input.
struct ButtonCase {
  int id;
  const char* text;
  const char* tip;
  bool enabled;
};

const ButtonCase kButtons[] = {
    {4111, "SV", "Select this input", true},
    {4112, "VI", "Select this input", true},
    {4113, "DV", "Select this input", true},
    {4114, "TV", "Select this input", true},
    {4091, "", "Previous channel", false},  // channels only on the TV input
    {4090, "", "Next channel", false},
    {4002, "Video", "Settings", true},
    {4003, "Advance", "Settings", true},
    {4004, "Format", "Settings", true},
    {4005, "Schedule", "Settings", true},
    {4006, "Capture", "Settings", true},
    {4007, "TV", "Settings", true},
    {1035, "Record", "Start or stop recording", true},
    {4083, "", "Play", true},
    {4082, "", "Pause", true},
    {4086, "", "Stop", true},
    {4079, "", "Slow Back", true},
    {4080, "", "Fast Back", true},
    {4081, "", "Step Back", true},
    {4087, "", "Step Prev", true},
    {4088, "", "Fast Prev", true},
    {4089, "", "Slow Prev", true},
    {4085, "", "Snap", true},
};

TEST_F(MainWindowTest, EachButtonSendsItsCommandId) {
  WindowWorld& w = world();
  w.holdCommands = true;  // the ids are looked at, the commands do not run
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text + " / " + c.tip);
    QAbstractButton* button = w.Button(QString::fromUtf8(c.text), QString::fromUtf8(c.tip));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->isEnabled(), c.enabled);
    w.commands.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(w.commands, c.enabled ? std::vector<int>{c.id} : std::vector<int>{});
  }
  w.holdCommands = false;
  w.window->StateChanged();  // checkable buttons show the view's state again
}

TEST_F(MainWindowTest, SnapShowsTheMessageOverThePicture) {
  WindowWorld& w = world();
  const int greenBefore = Measure(VideoAreaOf(w.window->grab().toImage(), *w.window)).pureGreen;
  QAbstractButton* snap = w.Button("", "Snap");
  ASSERT_NE(snap, nullptr);
  QTest::mouseClick(snap, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return w.view().osd().message().visible(); }, kWaitMs));
  EXPECT_FALSE(w.view().snap().lastPath().empty()) << "a still was written";
  // The green box with the letters cut out of it is in the picture.
  QApplication::processEvents();
  const int greenAfter = Measure(VideoAreaOf(w.window->grab().toImage(), *w.window)).pureGreen;
  EXPECT_GT(greenAfter - greenBefore, 2000) << "before " << greenBefore << ", after " << greenAfter;
}

TEST_F(MainWindowTest, FullScreenHidesThePanelsAndComesBack) {
  WindowWorld& w = world();
  QAbstractButton* input = w.Button("VI", "Select this input");
  QAbstractButton* record = w.Button("Record", "Start or stop recording");
  QAbstractButton* page = w.Button("Video", "Settings");
  ASSERT_TRUE(input != nullptr && record != nullptr && page != nullptr);
  const int normalWidth = w.window->video()->width();
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "full screen" : "back");
    w.view().OnCommand(32777);
    EXPECT_EQ(w.view().fullScreen(), on);
    EXPECT_EQ(w.window->isFullScreen(), on);
    EXPECT_TRUE(WaitFor([&] { return input->isVisible() != on; }, kWaitMs));
    EXPECT_EQ(record->isVisible(), !on);
    EXPECT_EQ(page->isVisible(), !on);
    EXPECT_TRUE(w.window->video()->isVisible());
    if (on) {
      EXPECT_TRUE(WaitFor([&] { return w.window->video()->width() > normalWidth; }, kWaitMs));
    }
  }
}

// The program's own box through the Qt window, with its timer on a manual
// clock: unanswered, it closes as OK when 5 s have passed.
TEST_F(MainWindowTest, ConfirmationClosesItselfAfterFiveSeconds) {
  WindowWorld& w = world();
  ManualClock clock;
  EventLoop loop(clock);
  QtLoopPump pump(loop);
  Dialogs dialogs(loop, *w.window, nullptr);
  QString shown;
  uint64_t closedAt = 0;
  QTimer::singleShot(0, w.window.get(), [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    QObject::connect(box, &QDialog::finished, [&] { closedAt = clock.MonotonicMs(); });
    clock.Advance(4999);
    QTimer::singleShot(0, w.window.get(), [&] {
      EXPECT_TRUE(dialogs.openText().has_value());
      clock.Advance(1);
    });
  });
  // A box that never closes fails the case instead of hanging it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { dialogs.Answer(false); });
  guard.start(kWaitMs);
  EXPECT_TRUE(dialogs.ConfirmText("Stop the recording?"));
  EXPECT_EQ(shown, "Stop the recording?");
  EXPECT_EQ(closedAt, 5000u);
  EXPECT_FALSE(dialogs.openText().has_value());
}

}  // namespace
}  // namespace brisk
