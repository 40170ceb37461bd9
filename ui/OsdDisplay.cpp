/*
 * Holds one display's state for the front end: the owner's client area, the text, the computed
 * layout and a hide timer on the event loop. SetText recomputes the layout, Show starts or stops
 * the timer, and the loop's timer message hides the display again. SetOwnerArea only stores the
 * area; Refresh or Follow apply it.
 */
#include "ui/OsdDisplay.h"

#include <algorithm>

namespace brisk {

OsdDisplay::OsdDisplay(EventLoop& loop) : loop_(loop) {
  // The loop calls OnMessage through this target until the destructor removes it.
  target_ = loop_.AddTarget([this](const Message& m) { OnMessage(m); });
}

OsdDisplay::~OsdDisplay() {
  loop_.RemoveTarget(target_);
}

int OsdDisplay::FontHeightFor(int clientHeight) {
  // A client height of 300 gives 30; 150 gives 15, raised to the floor of 20.
  return std::max(clientHeight / 10, 20);
}

void OsdDisplay::SetOwnerArea(const OsdRect& client, bool minimized) {
  owner_ = client;
  ownerMinimized_ = minimized;
}

void OsdDisplay::SetDuration(uint32_t ms) {
  durationMs_ = ms;
  if (ms == 0) {
    loop_.KillTimer(target_, kHideTimer);
  } else if (visible_) {
    loop_.SetTimer(target_, kHideTimer, ms);
  }
}

void OsdDisplay::SetText(std::string text) {
  text_ = std::move(text);
  if (!text_.empty()) {
    Layout();
  }
  Changed();
}

void OsdDisplay::Show(bool on) {
  visible_ = on;
  if (on && durationMs_ > 0) {
    // A message shown again before its time is up gets its full time again.
    loop_.SetTimer(target_, kHideTimer, durationMs_);
  } else {
    loop_.KillTimer(target_, kHideTimer);
  }
  Changed();
}

void OsdDisplay::Follow() {
  if (!visible_) {
    return;
  }
  // The size comes from the last Layout; only the origin moves.
  const int width = layout_.window.width();
  const int height = layout_.window.height();
  layout_.window = {owner_.left + 2, owner_.top, owner_.left + 2 + width, owner_.top + height};
  Changed();
}

void OsdDisplay::Refresh() {
  if (visible_) {
    // Setting the same text again reruns Layout with the new owner area.
    SetText(text_);
  }
}

void OsdDisplay::Layout() {
  // While minimized, the previous layout stays.
  if (ownerMinimized_) {
    return;
  }
  // Over the owner's client area, 2 pixels to the right.
  layout_.window = {owner_.left + 2, owner_.top, owner_.right + 2, owner_.bottom};
  layout_.fontHeight = FontHeightFor(owner_.height());
  layout_.fontWeight = 500;
  layout_.textArea = {margins_.left, margins_.top, owner_.width() - margins_.right,
                      owner_.height() - margins_.bottom};
}

void OsdDisplay::OnMessage(const Message& message) {
  if (message.message == kWmTimer && message.wparam == kHideTimer) {
    loop_.KillTimer(target_, kHideTimer);
    visible_ = false;
    Changed();
  }
}

void OsdDisplay::Changed() {
  if (changed_) {
    changed_();
  }
}

}  // namespace brisk
