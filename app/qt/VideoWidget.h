#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>

#include "components/ComponentInterfaces.h"
#include "ui/OnScreenDisplay.h"

namespace brisk {

// The video area: shows the pictures a renderer hands over (on its
// streaming thread) and draws the on-screen displays over them. The
// picture keeps 4:3 when asked to, else it fills the area; around it the
// area is black.
class VideoWidget : public QWidget {
 public:
  explicit VideoWidget(QWidget* parent = nullptr);

  // The surface the renderers draw on; it lives as long as the renderers
  // hold it, and stops reaching this widget when the widget goes.
  std::shared_ptr<IVideoSurface> surface() const;
  void SetKeepAspect(bool keep);
  void SetOsd(OnScreenDisplay* osd) { osd_ = osd; }
  // A still picture in place of the video (the picture viewer).
  void ShowPicture(const QImage& picture);
  // Frames shown so far (counted for the speed measurements).
  uint64_t framesShown() const { return framesShown_; }
  // The last picture, for tests.
  QImage LastFrame() const;
  // Where the picture lies in the widget.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Surface;
  void OnFrame(QImage image);
  void PaintOsd(QPainter& painter, const OsdDisplay& display);

  std::shared_ptr<Surface> surface_;
  mutable std::mutex mutex_;
  QImage frame_;
  bool keepAspect_ = true;
  OnScreenDisplay* osd_ = nullptr;
  std::atomic<uint64_t> framesShown_{0};
};

}  // namespace brisk
