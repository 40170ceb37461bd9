#pragma once

#include <functional>
#include <string>

#include "platform/EventLoop.h"
#include "ui/OsdDisplay.h"

namespace brisk {

// The main view's two displays over the video: the message display (right
// aligned, shown for a while: "Snap", "No Device", typed channel digits) and
// the recording indicator (left aligned, shown while a recording runs).
class OnScreenDisplay {
 public:
  static constexpr uint32_t kMessageMs = 1500;
  static constexpr uint32_t kChannelEntryMs = 3000;
  static constexpr uint32_t kFillColour = 0x00FF00;  // 0x00BBGGRR: green

  // strings answers string-table texts by number; string 5 names the font.
  OnScreenDisplay(EventLoop& loop, std::function<std::string(int)> strings);

  OsdDisplay& message() { return message_; }
  OsdDisplay& indicator() { return indicator_; }

  // The owner's client area changed or moved: both displays follow.
  void SetOwnerArea(const OsdRect& client, bool minimized = false);

  // A string-table text, or a text of its own, on the message display.
  void ShowMessage(int stringId, uint32_t ms = kMessageMs);
  void ShowText(std::string text, uint32_t ms);
  // The recording indicator ("Record", string 8) on or off.
  void ShowIndicator(bool on, int stringId = 8);
  // A typed channel number as "%02d"; the entry toggle as "--" or "-".
  void ShowChannelNumber(int number);
  void ShowEntryToggle(bool on);

 private:
  std::function<std::string(int)> strings_;
  OsdDisplay message_;
  OsdDisplay indicator_;
};

}  // namespace brisk
