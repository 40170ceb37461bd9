/*
 * The Qt main window, acting as the view's front end. It builds the top and left panels, video
 * widget, browser, scan bar and bottom bar. It turns button clicks, shortcuts, menu picks, drops
 * and mouse events on the video into view calls, and it redraws when the view reports changes.
 * Attach connects or disconnects a view, and the handlers check view_ and do nothing while it is
 * null. Command buttons are kept in buttons_ by command id, so StateChanged and PlaybackChanged
 * can find them. A user close first runs the view's shutdown, and CloseFrame ends it.
 */
#include "app/qt/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/MervoBoxView.h"
#include "app/ViewBridge.h"
#include "app/qt/BrowserPanel.h"
#include "app/qt/IconFactory.h"
#include "app/qt/SettingsWindow.h"
#include "app/qt/VideoWidget.h"
#include "platform/ResourceModule.h"

namespace brisk {
namespace {

// Labels of the four input buttons: index i is input i + 1 and command 4111 + i.
const char* const kInputNames[] = {"SV", "VI", "DV", "TV"};

// "mpg file(*.mpg)|*.mpg||" -> "mpg file(*.mpg)"
QString QtFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i];
  }
  return filters.join(";;");
}

}  // namespace

MainWindow::MainWindow(const ResourceModule& resources, const QString& title)
    : resources_(resources) {
  setWindowTitle(title);
  // Accepts drops so that dropEvent can open local files.
  setAcceptDrops(true);
  // Dark around the video; dialogs keep the desktop's own look.
  auto* central = new QWidget(this);
  central->setObjectName("panel");
  // The style sheet is scoped to widgets named "panel" and their children, so dialogs opened from
  // the window are not restyled.
  central->setStyleSheet(
      "QWidget#panel { background: #1b1f24; }"
      "QWidget#panel QLabel, QWidget#panel QCheckBox { color: #e6e6e6; }"
      "QWidget#panel QToolButton { background: #2b3138; color: #e6e6e6;"
      "  border: 1px solid #3a424b; border-radius: 4px; padding: 4px 8px; }"
      "QWidget#panel QToolButton:checked { background: #2a6f97; border-color: #61a5c2; }"
      "QWidget#panel QToolButton:hover { border-color: #61a5c2; }"
      "QWidget#panel QToolButton:disabled { color: #6c757d; }");
  auto* grid = new QGridLayout(central);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setSpacing(6);
  video_ = new VideoWidget(central);
  // The window filters the video widget's events, so eventFilter sees its clicks, moves and
  // resizes. Mouse tracking makes moves arrive even with no button pressed.
  video_->installEventFilter(this);
  video_->setMouseTracking(true);
  topPanel_ = BuildTopPanel();
  leftPanel_ = BuildLeftPanel();
  bottomBar_ = BuildBottomBar();
  scanBar_ = new QWidget(central);
  auto* scanLayout = new QHBoxLayout(scanBar_);
  scanLayout->setContentsMargins(0, 0, 0, 0);
  scanLayout->addWidget(new QLabel(tr("Search progress"), scanBar_));
  scanProgress_ = new QProgressBar(scanBar_);
  scanLayout->addWidget(scanProgress_, 1);
  auto* stopScan = new QPushButton(tr("Stop"), scanBar_);
  connect(stopScan, &QPushButton::clicked, this, [this] {
    if (view_ != nullptr) {
      view_->channels().scan().Stop();
    }
  });
  scanLayout->addWidget(stopScan);
  // Hidden until ScanStarted, and hidden again by ScanEnded.
  scanBar_->hide();
  browser_ = new BrowserPanel(central);
  browser_->setFixedWidth(250);
  browser_->opened = [this](std::string file) {
    if (view_ != nullptr) {
      view_->OpenFile(file);
    }
  };
  browser_->listChosen = [this](bool videos) {
    if (view_ != nullptr) {
      videos ? view_->ShowBrowserVideos() : view_->ShowBrowserPictures();
      // The check is redrawn from the view's answer rather than the click, so the buttons follow
      // the list that is actually shown.
      browser_->SetShowsVideos(view_->browserShowsVideos());
    }
  };
  browser_->folderChosen = [this] {
    if (view_ == nullptr) {
      return;
    }
    ProgramSettings& s = view_->settings();
    const bool videos = view_->browserShowsVideos();
    // A reference into the settings, so a chosen folder is written straight into videoDirectory or
    // picDirectory before the list is rebuilt. String 42 is the same string number
    // AdvancedPageView uses for its folder chooser.
    std::string& folder = videos ? s.videoDirectory : s.picDirectory;
    // Cancelling leaves both the folder and the list as they were.
    if (auto chosen = ChooseFolder(view_->String(42), folder)) {
      folder = *chosen;
      videos ? view_->ShowBrowserVideos() : view_->ShowBrowserPictures();
    }
  };
  // The top panel spans row 0, and the left panel and browser span rows 1 and 2. The video sits
  // above the scan bar in column 1, and the bottom bar spans row 3. Column 1 and row 1 stretch, so
  // the video takes the spare space.
  grid->addWidget(topPanel_, 0, 0, 1, 3);
  grid->addWidget(leftPanel_, 1, 0, 2, 1);
  grid->addWidget(video_, 1, 1);
  grid->addWidget(browser_, 1, 2, 2, 1);
  grid->addWidget(scanBar_, 2, 1);
  grid->addWidget(bottomBar_, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  setCentralWidget(central);
  AddShortcuts();
}

MainWindow::~MainWindow() = default;

// The icon is looked up by the same id as the command. Text sits beside the icon only when there
// is text; without an icon, the button shows its text alone. buttons_[id] replaces any earlier
// button with that id.
QAbstractButton* MainWindow::CommandButton(int id, const QString& text, const QString& tip) {
  auto* button = new QToolButton();
  const QIcon icon = IconFor(resources_, id);
  if (!icon.isNull()) {
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly
                                              : Qt::ToolButtonTextBesideIcon);
  }
  button->setText(text);
  button->setToolTip(tip);
  connect(button, &QToolButton::clicked, this, [this, id] {
    if (view_ != nullptr) {
      view_->OnCommand(id);
    }
  });
  buttons_[id] = button;
  return button;
}

QWidget* MainWindow::BuildTopPanel() {
  auto* panel = new QWidget();
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  // Buttons for commands 4111 to 4114. Their style is changed here to text only, even when an icon
  // was found. They are checkable so StateChanged can mark the selected input.
  for (int i = 0; i < 4; ++i) {
    QAbstractButton* b = CommandButton(4111 + i, kInputNames[i], tr("Select this input"));
    // CommandButton always creates a QToolButton, so this cast matches the object's real type.
    static_cast<QToolButton*>(b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(48);
    b->setCheckable(true);
    row->addWidget(b);
  }
  row->addSpacing(16);
  row->addWidget(CommandButton(4091, QString(), tr("Previous channel")));
  channelLabel_ = new QLabel(tr("No channel"));
  channelLabel_->setMinimumWidth(180);
  channelLabel_->setAlignment(Qt::AlignCenter);
  row->addWidget(channelLabel_);
  row->addWidget(CommandButton(4090, QString(), tr("Next channel")));
  row->addStretch(1);
  systemLabel_ = new QLabel();
  row->addWidget(systemLabel_);
  return panel;
}

QWidget* MainWindow::BuildLeftPanel() {
  auto* panel = new QWidget();
  panel->setFixedWidth(150);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  // Both 4005 and 4006 open the schedule page, through ViewCommands.
  const std::pair<int, const char*> pages[] = {{4002, "Video"},   {4003, "Advance"},
                                               {4004, "Format"},  {4005, "Schedule"},
                                               {4006, "Capture"}, {4007, "TV"}};
  for (const auto& [id, caption] : pages) {
    QAbstractButton* b = CommandButton(id, tr(caption), tr("Settings"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(b);
  }
  column->addSpacing(12);
  cpuLabel_ = new QLabel(tr("Cpu usage"));
  memoryLabel_ = new QLabel(tr("Memory usage"));
  diskFreeLabel_ = new QLabel();
  diskTotalLabel_ = new QLabel();
  diskBar_ = new QProgressBar();
  diskBar_->setRange(0, 100);
  diskBar_->setTextVisible(true);
  diskBar_->setFormat("%p%");
  for (QWidget* w : std::initializer_list<QWidget*>{cpuLabel_, memoryLabel_, diskFreeLabel_,
                                                    diskTotalLabel_, diskBar_}) {
    column->addWidget(w);
  }
  column->addStretch(1);
  return panel;
}

QWidget* MainWindow::BuildBottomBar() {
  auto* bar = new QWidget();
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  QAbstractButton* record = CommandButton(1035, tr("Record"), tr("Start or stop recording"));
  // Checkable so StateChanged can show whether a recording is running.
  record->setCheckable(true);
  row->addWidget(record);
  recordTime_ = new QLabel("00:00:00");
  row->addWidget(recordTime_);
  row->addSpacing(12);
  const std::pair<int, const char*> play[] = {
      {4083, "Play"},      {4082, "Pause"},     {4086, "Stop"},      {4079, "Slow Back"},
      {4080, "Fast Back"}, {4081, "Step Back"}, {4087, "Step Prev"}, {4088, "Fast Prev"},
      {4089, "Slow Prev"}, {4085, "Snap"}};
  for (const auto& [id, tip] : play) {
    row->addWidget(CommandButton(id, QString(), tr(tip)));
  }
  // Back to live video from playback or the picture viewer.
  QAbstractButton* live = CommandButton(4300, tr("Close"), tr("Back to live video"));
  row->addWidget(live);
  positionLabel_ = new QLabel("0:00:00:00");
  positionLabel_->setToolTip(tr("Current position"));
  row->addWidget(positionLabel_);
  playSlider_ = new QSlider(Qt::Horizontal);
  playSlider_->setRange(0, 100);
  playSlider_->setMinimumWidth(160);
  // The second argument is false for each step while dragging and true for the final value on
  // release.
  connect(playSlider_, &QSlider::sliderMoved, this, [this](int value) {
    if (view_ != nullptr) {
      view_->playback().OnSlider(value, false);
    }
  });
  connect(playSlider_, &QSlider::sliderReleased, this, [this] {
    if (view_ != nullptr) {
      view_->playback().OnSlider(playSlider_->value(), true);
    }
  });
  playSlider_->setToolTip(tr("Play Slider"));
  row->addWidget(playSlider_, 1);
  row->addWidget(new QLabel(tr("Volume")));
  volumeSlider_ = new QSlider(Qt::Horizontal);
  // The volume slider is inverted: a slider value v is sent as 0xFFFF - v, and StateChanged maps a
  // position back the same way. For example, a slider at 0xFFFF sends 0. Only the release is sent,
  // not each move.
  volumeSlider_->setRange(0, 0xFFFF);
  volumeSlider_->setFixedWidth(110);
  connect(volumeSlider_, &QSlider::sliderReleased, this, [this] {
    if (view_ != nullptr) {
      view_->volume().SetSliderPosition(static_cast<uint32_t>(0xFFFF - volumeSlider_->value()));
    }
  });
  row->addWidget(volumeSlider_);
  muteBox_ = new QCheckBox(tr("Mute"));
  connect(muteBox_, &QCheckBox::clicked, this, [this] {
    if (view_ != nullptr) {
      view_->ToggleMute();
    }
  });
  row->addWidget(muteBox_);
  return bar;
}

void MainWindow::AddShortcuts() {
  // Keys send the same command ids as the buttons and menus. For example, R toggles recording and
  // S is the snap command.
  const std::pair<QKeySequence, int> keys[] = {
      {QKeySequence(Qt::Key_F11), 32777},      {QKeySequence(Qt::Key_R), 1035},
      {QKeySequence(Qt::Key_S), 4085},         {QKeySequence(Qt::Key_PageUp), 4090},
      {QKeySequence(Qt::Key_PageDown), 4091},  {QKeySequence(Qt::Key_Space), 4083},
      {QKeySequence(Qt::Key_Backspace), 36776}};
  for (const auto& [sequence, id] : keys) {
    auto* shortcut = new QShortcut(sequence, this);
    // id is copied with an init-capture because C++17 lambdas cannot capture a structured binding.
    connect(shortcut, &QShortcut::activated, this, [this, id = id] {
      if (view_ != nullptr) {
        view_->OnCommand(id);
      }
    });
  }
  // Escape calls the view directly rather than a command id, so it only ever leaves full screen.
  auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(leave, &QShortcut::activated, this, [this] {
    if (view_ != nullptr) {
      view_->SetFullScreen(false);
    }
  });
}

// Detaching clears view_ and drops the OSD. Attaching hands the video widget's surface to both
// capture and player and builds a new settings window for the view. In both cases the OSD area and
// the panels are then redrawn.
void MainWindow::Attach(CMervoBoxView* view) {
  if (view == nullptr) {
    // The pages hold models over the view: they go before it does.
    delete settings_;
    settings_ = nullptr;
  }
  view_ = view;
  // The OSD pointer is cleared on detach, so the video widget no longer draws from a view that is
  // gone.
  video_->SetOsd(view != nullptr ? &view->osd() : nullptr);
  if (view != nullptr) {
    view->capture().SetVideoSurface(video_->surface());
    view->player().SetVideoSurface(video_->surface());
    settings_ = new SettingsWindow(*view, resources_, this);
  }
  UpdateOsdArea();
  StateChanged();
}

void MainWindow::StateChanged() {
  if (view_ == nullptr) {
    return;
  }
  CMervoBoxView& v = *view_;
  const bool live = v.deviceReady();
  for (int i = 0; i < 4; ++i) {
    QAbstractButton* b = buttons_[4111 + i];
    const int input = i + 1;
    // Input 4 needs a tuner and is hidden without one. Input 3 stays enabled even when no device
    // is ready, unlike inputs 1, 2 and 4.
    const bool offered = live && (input != 4 || v.capture().hasTuner());
    b->setEnabled(offered || input == 3);
    b->setVisible(input != 4 || v.capture().hasTuner());
    // Checked only for the current input, and only in live mode with the device ready.
    b->setChecked(live && v.viewMode() == CMervoBoxView::kLive && v.currentInput() == input);
  }
  const int state = v.session().recordState();
  buttons_[1035]->setChecked(state != 0);
  buttons_[4300]->setVisible(live && v.viewMode() != CMervoBoxView::kLive);
  const int s = v.session().recordElapsed();
  // Elapsed seconds shown as h:m:s. For example, 3725 gives 01:02:05 (3725 / 3600 = 1, 3725 / 60 %
  // 60 = 2, 3725 % 60 = 5).
  recordTime_->setText(QString::asprintf("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60));
  recordTime_->setStyleSheet(state != 0 ? "color: #e63946;" : "");
  // A tvEncodeFormat of 1 shows PAL; any other value shows NTSC.
  systemLabel_->setText(v.settings().tvEncodeFormat == 1 ? "PAL" : "NTSC");
  const bool tv = live && v.currentInput() == 4;
  buttons_[4090]->setEnabled(tv);
  buttons_[4091]->setEnabled(tv);
  // In live TV the label is left alone, because ShowChannel writes it there.
  if (v.viewMode() == CMervoBoxView::kPlayback) {
    channelLabel_->setText(tr("Playback"));
  } else if (v.viewMode() == CMervoBoxView::kPictures) {
    channelLabel_->setText(tr("Pictures"));
  } else if (!tv) {
    channelLabel_->setText(live ? tr("Live video") : tr("No device"));
  }
  muteBox_->setChecked(v.volume().Muted());
  const int64_t volume = v.volume().SliderPosition();
  // A negative position disables the slider and leaves its value unchanged.
  volumeSlider_->setEnabled(volume >= 0);
  // Not moved while the user holds it, so a redraw does not snatch the slider away from the user's
  // drag.
  if (volume >= 0 && !volumeSlider_->isSliderDown()) {
    volumeSlider_->setValue(static_cast<int>(0xFFFF - volume));
  }
  video_->SetKeepAspect(v.settings().sizeWH != 0);
  // The browser shows only when showPic is set and the view is not in full screen.
  browser_->setVisible(v.settings().showPic != 0 && !v.fullScreen());
}

void MainWindow::ShowChannel(const ChannelEntry& channel) {
  // For example, "News  514000 kHz": two spaces separate the name from the frequency.
  channelLabel_->setText(
      QString("%1  %2 kHz").arg(QString::fromStdString(channel.name)).arg(channel.freq));
}

void MainWindow::ShowPicture(const std::string& path) {
  video_->ShowPicture(QImage(QString::fromStdString(path)));
}

void MainWindow::PlaybackChanged() {
  if (view_ == nullptr) {
    return;
  }
  // Reads the values the bridge kept. The slider is not moved while it is being dragged.
  positionLabel_->setText(QString::fromStdString(view_->bridge().positionText()));
  if (!playSlider_->isSliderDown()) {
    playSlider_->setValue(view_->bridge().sliderValue());
  }
  // The play button becomes checkable only once playback reports, so before that a click on it
  // never leaves it checked.
  buttons_[4083]->setCheckable(true);
  buttons_[4083]->setChecked(view_->bridge().playChecked());
}

void MainWindow::TilesReset(const std::vector<BrowserTile>& tiles) {
  browser_->Reset(tiles);
  if (view_ != nullptr) {
    browser_->SetShowsVideos(view_->browserShowsVideos());
  }
}

void MainWindow::TileChanged(int index, const BrowserTile& tile) {
  browser_->Change(index, tile);
}

void MainWindow::ShowDiskStatus(const std::string& freeText, const std::string& totalText,
                                int usedPercent) {
  diskFreeLabel_->setText(QString::fromStdString(freeText));
  diskTotalLabel_->setText(QString::fromStdString(totalText));
  diskBar_->setValue(usedPercent);
}

void MainWindow::ShowCpuLoad(int percent) {
  cpuLabel_->setText(percent < 0 ? tr("Cpu usage: -") : tr("Cpu usage: %1%").arg(percent));
}

void MainWindow::ShowMemoryLoad(int percent) {
  memoryLabel_->setText(percent < 0 ? tr("Memory usage: -") : tr("Memory usage: %1%").arg(percent));
}

void MainWindow::OsdChanged() {
  video_->update();
}

void MainWindow::UpdateOsdArea() {
  if (view_ != nullptr) {
    const QRect r = video_->rect();
    // Qt's right and bottom are inclusive, so 1 is added to each. A 640 x 480 widget at the origin
    // gives {0, 0, 640, 480}.
    view_->OnVideoAreaResized({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, isMinimized());
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Deferred to the event loop, so the area is read after the layout has resized the video widget.
  QTimer::singleShot(0, this, [this] { UpdateOsdArea(); });
}

// Polls the box every 50 ms, so an answer set elsewhere closes the dialog with that answer. If the
// user closed it instead, the button chosen decides. A box without Cancel counts as OK however it
// was closed.
void MainWindow::RunModal(MessageBox& box) {
  QMessageBox dialog(QMessageBox::Information, windowTitle(), QString::fromStdString(box.text),
                     box.withCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok,
                     this);
  // The box may be answered from elsewhere (its own 5 s timer, a script).
  QTimer watch;
  // Captures by reference. dialog, watch and box all outlive exec, which returns before this
  // function ends.
  connect(&watch, &QTimer::timeout, &dialog, [&] {
    if (box.answered) {
      dialog.done(box.ok ? QMessageBox::Ok : QMessageBox::Cancel);
    }
  });
  watch.start(50);
  const int result = dialog.exec();
  if (!box.answered) {
    box.answered = true;
    box.ok = result == QMessageBox::Ok || !box.withCancel;
  }
}

void MainWindow::SetFullScreen(bool on) {
  topPanel_->setVisible(!on);
  leftPanel_->setVisible(!on);
  browser_->setVisible(!on && view_ != nullptr && view_->settings().showPic != 0);
  bottomBar_->setVisible(!on);
  if (on) {
    showFullScreen();
  } else {
    // Leaving full screen always shows the window maximised, not at its earlier size.
    showMaximized();
  }
}

void MainWindow::ShowControlBar(bool on) {
  // Outside full screen the bar always shows; in full screen it follows on.
  bottomBar_->setVisible(on || view_ == nullptr || !view_->fullScreen());
}

void MainWindow::ShowFullScreenStatus(const std::string& text, int ms) {
  if (view_ != nullptr) {
    view_->osd().ShowText(text, static_cast<uint32_t>(ms));
  }
}

// Builds the menu from the resource menu of that name. A command of 0 marks a separator. Three
// items take their state from the view: 4006 is checked while recording, 36772 is disabled while
// recording, and 36775 is checked when favor is set.
void MainWindow::PopupMenu(const std::string& name) {
  QMenu menu(this);
  for (const ResourceModule::MenuItem& item : resources_.Menu(name)) {
    if (item.command == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action =
        menu.addAction(QString::fromUtf8(item.text.data(), static_cast<int>(item.text.size())));
    const int id = item.command;
    if (view_ != nullptr) {
      const bool recording = view_->session().recordState() != 0;
      if (id == 4006) {
        action->setCheckable(true);
        action->setChecked(recording);
      } else if (id == 36772) {
        action->setEnabled(!recording);
      } else if (id == 36775) {
        action->setCheckable(true);
        action->setChecked(view_->settings().favor != 0);
      }
    }
    connect(action, &QAction::triggered, this, [this, id] {
      if (view_ != nullptr) {
        view_->OnCommand(id);
      }
    });
  }
  // Blocks until an item is picked or the menu is dismissed. A picked command runs before this
  // returns.
  menu.exec(QCursor::pos());
}

void MainWindow::OpenSettings(const std::string& caption) {
  // Ignored until a view is attached, because the settings window exists only then.
  if (settings_ != nullptr) {
    settings_->OpenAt(QString::fromStdString(caption));
  }
}

void MainWindow::ShowAbout() {
  QMessageBox::about(this, tr("About"),
                     tr("<b>Brisk</b><br>A personal video recorder for TV capture boxes."));
}

// Qt stacks override cursors, so each call with true needs a matching call with false.
void MainWindow::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

std::optional<std::string> MainWindow::AskSaveFile(const std::string& initial,
                                                   const std::string& filter) {
  const QString path = QFileDialog::getSaveFileName(
      this, QString(), QString::fromStdString(initial), QtFilter(filter));
  // An empty path means the dialog was cancelled.
  return path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString());
}

std::optional<std::string> MainWindow::AskOpenFile(const std::string& filter) {
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QtFilter(filter));
  return path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString());
}

std::optional<std::string> MainWindow::ChooseFolder(const std::string& title,
                                                    const std::string& start) {
  const QString path = QFileDialog::getExistingDirectory(this, QString::fromStdString(title),
                                                         QString::fromStdString(start));
  return path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString());
}

void MainWindow::ScanStarted(int total) {
  // The bar always runs from 0 to 100; the total number of frequencies appears only in the
  // tooltip.
  scanProgress_->setRange(0, 100);
  scanProgress_->setValue(0);
  scanProgress_->setToolTip(tr("%1 frequencies").arg(total));
  scanBar_->show();
  if (settings_ != nullptr) {
    settings_->RefreshCurrent();
  }
}

void MainWindow::ScanProgress(int percent) {
  // Values above 100 are shown as 100.
  scanProgress_->setValue(std::min(percent, 100));
}

void MainWindow::ScanEnded() {
  scanBar_->hide();
  if (settings_ != nullptr) {
    settings_->RefreshCurrent();  // the TV page shows the channels found
  }
}

bool MainWindow::OpenWithDesktop(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void MainWindow::CloseFrame() {
  // Set before close, so closeEvent does not start the shutdown sequence a second time.
  closing_ = true;
  close();
}

void MainWindow::Activate() {
  showMaximized();
  raise();
  activateWindow();
}

bool MainWindow::GrabWindow(const std::string& path) {
  return grab().save(QString::fromStdString(path), "PNG");
}

// A user close first runs the view's shutdown. The event is accepted either way.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_ && view_ != nullptr) {
    view_->OnClose();  // the shutdown sequence; it closes the frame again
  }
  event->accept();
}

// A double-click is consumed and sent as a double-click. A right press is consumed and goes to
// OnRightButton. Other presses and moves count as activity and still reach the widget. A resize
// recomputes the OSD area after the layout settles.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == video_ && view_ != nullptr) {
    switch (event->type()) {
      case QEvent::MouseButtonDblClick:
        view_->OnDoubleClick(true);
        return true;
      case QEvent::MouseMove:
        view_->OnMouseActivity();
        break;
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
          view_->OnRightButton();
          return true;
        }
        view_->OnMouseActivity();
        break;
      case QEvent::Resize:
        QTimer::singleShot(0, this, [this] { UpdateOsdArea(); });
        break;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted, so other drops are refused at the window edge.
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  // Each dropped local file is opened in turn; URLs that are not local files are skipped.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (view_ != nullptr && url.isLocalFile()) {
      view_->OpenFile(url.toLocalFile().toStdString());
    }
  }
}

}  // namespace brisk
