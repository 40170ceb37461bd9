/*
 * Carries renderer frames onto the GUI thread and paints them with the on-screen displays. The
 * renderer calls Surface::ShowFrame on its streaming thread, which copies the pixels and queues
 * OnFrame on the widget's thread. OnFrame and ShowPicture store the picture in frame_ under mutex_
 * and call update(). paintEvent fills the widget black, draws frame_ into PictureRect() and then
 * paints both OSD layers through PaintOsd.
 */
#include "app/qt/VideoWidget.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace brisk {

// Hands frames from the streaming thread to the widget on the GUI thread.
class VideoWidget::Surface : public IVideoSurface {
 public:
  explicit Surface(VideoWidget* widget) : widget_(widget) {}
  void ShowFrame(const VideoFrame& frame) override {
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
      return;
    }
    // One copy out of the renderer's buffer, which is only valid now.
    QImage image(frame.pixels, frame.width, frame.height, frame.stride, QImage::Format_RGB32);
    // The QImage built from frame.pixels only wraps the renderer's buffer. Without this copy, the
    // queued call would read memory that is no longer valid.
    QImage copy = image.copy();
    QPointer<VideoWidget> widget = widget_;
    QMetaObject::invokeMethod(
        widget_.data(),
        [widget, copy = std::move(copy)]() mutable {
          // The widget may be destroyed before the queued call runs. The QPointer is then null and
          // the frame is dropped.
          if (widget) {
            widget->OnFrame(std::move(copy));
          }
        },
        Qt::QueuedConnection);
  }
  // Window geometry is ignored because the widget paints itself.
  void WindowChanged(uintptr_t, int32_t, int32_t, int32_t, int32_t, bool) override {}

 private:
  QPointer<VideoWidget> widget_;
};

VideoWidget::VideoWidget(QWidget* parent)
    : QWidget(parent), surface_(std::make_shared<Surface>(this)) {
  // paintEvent always fills the whole rectangle, so Qt can skip erasing the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
}

std::shared_ptr<IVideoSurface> VideoWidget::surface() const {
  return surface_;
}

void VideoWidget::SetKeepAspect(bool keep) {
  keepAspect_ = keep;
  update();
}

QImage VideoWidget::LastFrame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

void VideoWidget::ShowPicture(const QImage& picture) {
  {
    std::lock_guard lock(mutex_);
    frame_ = picture.convertToFormat(QImage::Format_RGB32);
  }
  update();
}

void VideoWidget::OnFrame(QImage image) {
  {
    std::lock_guard lock(mutex_);
    frame_ = std::move(image);
  }
  // Only frames from the surface are counted here, not still pictures from ShowPicture.
  ++framesShown_;
  update();
}

QRect VideoWidget::PictureRect() const {
  if (!keepAspect_) {
    return rect();
  }
  // The largest 4:3 rectangle in the middle of the area.
  int w = width();
  // For an 800x500 area, h = 600 is too tall, so h = 500 and w = 666. That gives the rectangle
  // (67, 0, 666, 500).
  int h = w * 3 / 4;
  if (h > height()) {
    h = height();
    w = h * 4 / 3;
  }
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void VideoWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  {
    std::lock_guard lock(mutex_);
    if (!frame_.isNull()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(PictureRect(), frame_);
    }
  }
  if (osd_ != nullptr) {
    PaintOsd(painter, osd_->indicator());
    PaintOsd(painter, osd_->message());
  }
}

// A box in the fill colour around the text with the letters cut out, so
// the picture shows through them.
void VideoWidget::PaintOsd(QPainter& painter, const OsdDisplay& display) {
  if (!display.visible() || display.text().empty()) {
    return;
  }
  const OsdLayout& layout = display.layout();
  QFont font(QString::fromStdString(display.fontFace()));
  font.setStyleHint(QFont::SansSerif);
  // A font height of zero or less falls back to 20 pixels.
  font.setPixelSize(layout.fontHeight > 0 ? layout.fontHeight : 20);
  font.setWeight(static_cast<QFont::Weight>(layout.fontWeight));
  const QRect area(layout.textArea.left, layout.textArea.top, layout.textArea.width(),
                   layout.textArea.height());
  // With no text area, the text goes in the whole widget, inset 5 pixels at the left, right and
  // bottom.
  const QRect inside = area.isEmpty() ? rect().adjusted(5, 0, -5, -5) : area;
  const QString text = QString::fromStdString(display.text());
  const QFontMetrics metrics(font);
  QRect box = metrics.boundingRect(
      inside,
      Qt::AlignTop | (display.alignment() == OsdDisplay::kRight ? Qt::AlignRight : Qt::AlignLeft),
      text);
  QPainterPath letters;
  // addText places text on its baseline, so adding the ascent puts the tops of the letters at the
  // box's top.
  letters.addText(box.left(), box.top() + metrics.ascent(), font, text);
  QPainterPath shape;
  // The box grows by 4 pixels sideways and 2 pixels up and down. Subtracting the letters leaves
  // them as holes.
  shape.addRect(box.adjusted(-4, -2, 4, 2));
  shape = shape.subtracted(letters);
  const uint32_t bgr = display.fillColour();
  painter.setRenderHint(QPainter::Antialiasing);
  // The low byte becomes red, so 0x0000FF paints pure red.
  painter.fillPath(shape, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
}

}  // namespace brisk
