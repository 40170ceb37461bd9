#pragma once

#include <QMainWindow>
#include <map>

#include "app/ViewHost.h"

class QLabel;
class QAbstractButton;
class QSlider;
class QCheckBox;
class QProgressBar;
class QWidget;

namespace brisk {

class CMervoBoxView;
class ResourceModule;
class BrowserPanel;
class SettingsWindow;
class VideoWidget;

// The window a person uses: the video area with its on-screen displays, the
// input and channel panel above it, the command panel on the left and the
// record and playback bar below. Every control sends its command id to the
// view; the window draws the view's state and holds no logic of its own.
class MainWindow final : public QMainWindow, public ViewHost {
 public:
  MainWindow(const ResourceModule& resources, const QString& title);
  ~MainWindow() override;

  // Connects the window and the view (after the view exists).
  void Attach(CMervoBoxView* view);
  VideoWidget* video() const { return video_; }

  // ViewHost
  void RunModal(MessageBox& box) override;
  void StateChanged() override;
  void OsdChanged() override;
  void SetFullScreen(bool on) override;
  void ShowControlBar(bool on) override;
  void ShowFullScreenStatus(const std::string& text, int ms) override;
  void PopupMenu(const std::string& name) override;
  void OpenSettings(const std::string& caption) override;
  void ShowAbout() override;
  void SetWaitCursor(bool on) override;
  std::optional<std::string> AskSaveFile(const std::string& initial,
                                         const std::string& filter) override;
  std::optional<std::string> AskOpenFile(const std::string& filter) override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override;
  void ScanStarted(int total) override;
  void ScanProgress(int percent) override;
  void ScanEnded() override;
  void ShowChannel(const ChannelEntry& channel) override;
  void ShowPicture(const std::string& path) override;
  void PlaybackChanged() override;
  // BrowserDisplay
  void TilesReset(const std::vector<BrowserTile>& tiles) override;
  void TileChanged(int index, const BrowserTile& tile) override;
  // StatusDisplay
  void ShowDiskStatus(const std::string& freeText, const std::string& totalText,
                      int usedPercent) override;
  void ShowCpuLoad(int percent) override;
  void ShowMemoryLoad(int percent) override;
  bool OpenWithDesktop(const std::string& path) override;
  void CloseFrame() override;
  void Activate() override;
  bool GrabWindow(const std::string& path) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* BuildTopPanel();
  QWidget* BuildLeftPanel();
  QWidget* BuildBottomBar();
  QAbstractButton* CommandButton(int id, const QString& text, const QString& tip);
  void AddShortcuts();
  void UpdateOsdArea();

  const ResourceModule& resources_;
  CMervoBoxView* view_ = nullptr;
  VideoWidget* video_ = nullptr;
  QWidget* topPanel_ = nullptr;
  QWidget* leftPanel_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  QWidget* scanBar_ = nullptr;
  QProgressBar* scanProgress_ = nullptr;
  QLabel* channelLabel_ = nullptr;
  QLabel* systemLabel_ = nullptr;
  QLabel* recordTime_ = nullptr;
  QLabel* positionLabel_ = nullptr;
  QLabel* cpuLabel_ = nullptr;
  QLabel* memoryLabel_ = nullptr;
  QLabel* diskFreeLabel_ = nullptr;
  QLabel* diskTotalLabel_ = nullptr;
  QProgressBar* diskBar_ = nullptr;
  BrowserPanel* browser_ = nullptr;
  QSlider* playSlider_ = nullptr;
  QSlider* volumeSlider_ = nullptr;
  QCheckBox* muteBox_ = nullptr;
  std::map<int, QAbstractButton*> buttons_;
  SettingsWindow* settings_ = nullptr;
  bool closing_ = false;
};

}  // namespace brisk
