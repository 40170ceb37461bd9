#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/EventLoop.h"

namespace brisk {

struct OsdRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const OsdRect&) const = default;
};

// Where and how the front end draws a display: a window over the owner's
// client area, a font, and the text's rectangle inside the window. Only a
// box around the text is painted, in the fill colour, with the letters cut
// out of it.
struct OsdLayout {
  OsdRect window;      // screen coordinates
  int fontHeight = 0;  // pixels
  int fontWeight = 500;
  OsdRect textArea;  // window coordinates: the window shrunk by the margins
  bool operator==(const OsdLayout&) const = default;
};

// One on-screen display: a short text over the video, shown for a while or
// until hidden. The drawing is the front end's; this keeps the text, the
// layout and the hide timer (timer 1 of its own target on the loop).
class OsdDisplay {
 public:
  enum Alignment { kLeft = 0, kRight = 2 };
  static constexpr uint32_t kHideTimer = 1;

  explicit OsdDisplay(EventLoop& loop);
  ~OsdDisplay();
  OsdDisplay(const OsdDisplay&) = delete;
  OsdDisplay& operator=(const OsdDisplay&) = delete;

  // The front end tells the owner's client area (screen coordinates) and
  // whether the owner is minimized; called on every size change and move.
  void SetOwnerArea(const OsdRect& client, bool minimized = false);
  // Told whenever anything the front end draws changed.
  void SetChangedListener(std::function<void()> changed) { changed_ = std::move(changed); }

  // 0 stops the hide timer; while visible the timer restarts with the new
  // value.
  void SetDuration(uint32_t ms);
  // A non-empty text is laid out again; an empty one keeps the old layout.
  void SetText(std::string text);
  // Shows (starting the hide timer when the duration is above 0) or hides.
  void Show(bool on);
  // While visible: moves to the owner's client corner, keeping its size.
  void Follow();
  // While visible: lays the same text out again (the owner changed size).
  void Refresh();

  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  void SetMargins(const OsdRect& margins) { margins_ = margins; }
  void SetFillColour(uint32_t bgr) { fillColour_ = bgr; }
  void SetFontFace(std::string face) { fontFace_ = std::move(face); }

  bool visible() const { return visible_; }
  const std::string& text() const { return text_; }
  uint32_t duration() const { return durationMs_; }
  Alignment alignment() const { return alignment_; }
  const OsdRect& margins() const { return margins_; }
  uint32_t fillColour() const { return fillColour_; }  // 0x00BBGGRR
  const std::string& fontFace() const { return fontFace_; }
  const OsdLayout& layout() const { return layout_; }

  // The font height for an owner client area of that height.
  static int FontHeightFor(int clientHeight);

 private:
  void Layout();
  void OnMessage(const Message& message);
  void Changed();

  EventLoop& loop_;
  TargetId target_ = 0;
  std::function<void()> changed_;
  OsdRect owner_;
  bool ownerMinimized_ = false;
  uint32_t durationMs_ = 0;
  Alignment alignment_ = kLeft;
  OsdRect margins_;
  uint32_t fillColour_ = 0x8A0000;
  std::string fontFace_ = "Arial";
  std::string text_;
  bool visible_ = false;
  OsdLayout layout_;
};

}  // namespace brisk
