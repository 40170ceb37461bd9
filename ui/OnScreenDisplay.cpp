/*
 * Drives two OsdDisplays, a timed message and a lasting indicator, giving both the same margins,
 * fill colour and font face. Texts come from the strings function, and a null function yields
 * empty texts. ShowText is the common path that sets the duration, sets the text and shows the
 * message.
 */
#include "ui/OnScreenDisplay.h"

#include <cstdio>

namespace brisk {
namespace {

constexpr int kFontString = 5;
constexpr OsdRect kMargins{5, 0, 5, 5};

}  // namespace

OnScreenDisplay::OnScreenDisplay(EventLoop& loop, std::function<std::string(int)> strings)
    : strings_(std::move(strings)), message_(loop), indicator_(loop) {
  const std::string face = strings_ ? strings_(kFontString) : std::string();
  for (OsdDisplay* d : {&message_, &indicator_}) {
    d->SetMargins(kMargins);
    d->SetFillColour(kFillColour);
    // An empty face, or a null strings function, leaves each display's own default font.
    if (!face.empty()) {
      d->SetFontFace(face);
    }
  }
  message_.SetDuration(kMessageMs);
  message_.SetAlignment(OsdDisplay::kRight);
  indicator_.SetDuration(0);
  indicator_.SetAlignment(OsdDisplay::kLeft);
}

void OnScreenDisplay::SetOwnerArea(const OsdRect& client, bool minimized) {
  for (OsdDisplay* d : {&message_, &indicator_}) {
    d->SetOwnerArea(client, minimized);
    // Refresh follows so that a visible display is laid out again for the new area.
    d->Refresh();
  }
}

void OnScreenDisplay::ShowMessage(int stringId, uint32_t ms) {
  ShowText(strings_ ? strings_(stringId) : std::string(), ms);
}

void OnScreenDisplay::ShowText(std::string text, uint32_t ms) {
  message_.SetDuration(ms);
  message_.SetText(std::move(text));
  message_.Show(true);
}

void OnScreenDisplay::ShowIndicator(bool on, int stringId) {
  if (on) {
    // Switching off keeps the old text and only hides the indicator.
    indicator_.SetText(strings_ ? strings_(stringId) : std::string());
  }
  indicator_.Show(on);
}

void OnScreenDisplay::ShowChannelNumber(int number) {
  char text[16];
  // "%02d" pads to two digits, so 7 shows as "07", while 123 stays "123".
  std::snprintf(text, sizeof text, "%02d", number);
  ShowText(text, kChannelEntryMs);
}

void OnScreenDisplay::ShowEntryToggle(bool on) {
  ShowText(on ? "--" : "-", kChannelEntryMs);
}

}  // namespace brisk
