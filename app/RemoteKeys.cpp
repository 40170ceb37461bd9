/*
 * Turns remote-control key codes into view operations. OnKey handles the keys that work in any
 * mode and passes the rest to OnLiveKey only while the device is ready and the view is live.
 * There, the picture keys change one of five picture settings and push it to the capture device,
 * and the TV-input keys change channels or build a typed channel number. That number is held in
 * first_ and second_ and completed by the view's digit timers, which call OnDigitTimer.
 */
#include "app/RemoteKeys.h"

#include <algorithm>
#include <cstdio>

#include "app/MervoBoxView.h"
#include "device/PictureControls.h"

namespace brisk {
namespace {

// Strings of the picture controls' captions, in property order.
constexpr int kPictureCaptionString = 35044;
constexpr int kShutdownQuestion = 46;
constexpr int kVolumeString = 35051;

// Indexes 0 to 4 must follow the order of PictureRanges and of the caption strings starting at
// kPictureCaptionString. Any other index falls through to sharpness.
int& PictureSetting(ProgramSettings& s, int index) {
  switch (index) {
    case 0:
      return s.brightness;
    case 1:
      return s.contrast;
    case 2:
      return s.hue;
    case 3:
      return s.saturation;
    default:
      return s.sharpness;
  }
}

}  // namespace

int RemoteKeys::DigitOf(int code) {
  // A code's position in kDigitCodes is its digit, so the table order is the digit order.
  const auto* at = std::find(kDigitCodes.begin(), kDigitCodes.end(), code);
  return at == kDigitCodes.end() ? -1 : static_cast<int>(at - kDigitCodes.begin());
}

void RemoteKeys::OnKey(int code) {
  switch (code) {
    case 16:
    case 178:
      if (view_.dialogs().Confirm(kShutdownQuestion)) {
        view_.RequestShutdown();
      }
      return;
    case 48:
    case 128:
      view_.OnClose();
      return;
    case 56:
      view_.ToggleFullScreen();
      return;
    case 96:
      view_.ToggleMute();
      return;
    case 160:
      view_.OnCommand(4085);  // the snapshot, as the "Snap" button
      return;
    case 168:
    case 176: {
      view_.ChangeVolume(code == 176 ? kVolumeStep : -kVolumeStep);
      if (view_.fullScreen()) {
        // The slider runs opposite to loudness: the level is 0xFFFF minus the position, shown as a
        // percentage. A position of 13107 gives 52428 * 100 / 65535 = 80, and a negative position
        // counts as 0, which gives 100.
        const int64_t level = 0xFFFF - std::max<int64_t>(view_.volume().SliderPosition(), 0);
        view_.host().ShowFullScreenStatus(
            view_.String(kVolumeString) + " " + std::to_string(level * 100 / 0xFFFF), 1500);
      }
      return;
    }
    // Code 8 is taken here, so it never reaches the live keys.
    case 8:
      return;
    default:
      break;
  }
  if (view_.deviceReady() && view_.viewMode() == CMervoBoxView::kLive) {
    OnLiveKey(code);
  }
}

void RemoteKeys::OnLiveKey(int code) {
  // Recording and input switching are refused during a channel scan, but the picture keys still
  // work.
  const bool scanning = view_.channels().scan().scanning();
  switch (code) {
    case 42:
      if (!scanning) {
        view_.session().RecordToggle();
      }
      return;
    case 64:
      if (!scanning) {
        view_.NextInput();
      }
      return;
    case 80:
      ResetPicture();
      return;
    case 120:
      picture_ = (picture_ + 1) % 5;
      ShowPicture();
      return;
    case 88:
    case 112:
      AdjustPicture(code == 88 ? 1 : -1);
      return;
    default:
      break;
  }
  // The channel and digit keys act only while input 4 is selected.
  if (view_.currentInput() != 4) {
    return;
  }
  ChannelSelection& channels = view_.channels().selection();
  switch (code) {
    case 50:
      channels.ChannelUp();
      return;
    case 0:
      channels.ChannelDown();
      return;
    case 2:
      channels.ChannelBack();
      return;
    case 32:
      // The "-/--" key: one- or two-digit channel numbers.
      twoDigits_ = !twoDigits_;
      view_.osd().ShowEntryToggle(twoDigits_);
      return;
    default:
      break;
  }
  if (const int digit = DigitOf(code); digit >= 0) {
    OnDigit(digit);
  } else {
    ClearEntry();  // any other key ends the entry
  }
}

void RemoteKeys::OnDigit(int digit) {
  EventLoop& loop = view_.loop();
  // The first digit waits up to 3 s for a second one. A second digit cancels that wait and
  // completes after 200 ms, so 1 then 2 tunes 12. A third digit before the 200 ms run out replaces
  // the second, so 1, 2, 3 gives 13.
  if (first_ < 0) {
    first_ = digit;
    loop.SetTimer(view_.target(), CMervoBoxView::kDigitWaitTimer, kFirstDigitWaitMs);
    view_.osd().ShowChannelNumber(first_);
    return;
  }
  second_ = digit;
  loop.KillTimer(view_.target(), CMervoBoxView::kDigitWaitTimer);
  loop.SetTimer(view_.target(), CMervoBoxView::kDigitDoneTimer, kSecondDigitWaitMs);
  view_.osd().ShowChannelNumber(first_ * 10 + second_);
}

void RemoteKeys::OnDigitTimer() {
  const int number = second_ >= 0 ? first_ * 10 + second_ : first_;
  // The entry is cleared before tuning. Mode, input, device and scan state are checked again
  // because they may have changed while the timer ran.
  ClearEntry();
  if (number >= 0 && view_.viewMode() == CMervoBoxView::kLive && view_.currentInput() == 4 &&
      view_.deviceReady() && !view_.channels().scan().scanning()) {
    view_.TuneChannelNumber(number);
  }
}

void RemoteKeys::ClearEntry() {
  view_.loop().KillTimer(view_.target(), CMervoBoxView::kDigitWaitTimer);
  view_.loop().KillTimer(view_.target(), CMervoBoxView::kDigitDoneTimer);
  first_ = -1;
  second_ = -1;
}

void RemoteKeys::AdjustPicture(int direction) {
  const PictureRange& range = PictureRanges[picture_];
  // The step is 3% of the range and at least 1: a range of 0 to 255 gives 765 / 100 = 7 per press,
  // and the result is clamped to the range.
  const int step = std::max(1, (range.maximum - range.minimum) * 3 / 100);
  int& value = PictureSetting(view_.settings(), picture_);
  value = std::clamp(value + direction * step, range.minimum, range.maximum);
  view_.capture().SetPictureProperty(range.property, value);
  ShowPicture();
}

void RemoteKeys::ShowPicture() {
  const int value = PictureSetting(view_.settings(), picture_);
  view_.osd().ShowText(view_.String(kPictureCaptionString + picture_) + " " + std::to_string(value),
                       1500);
}

void RemoteKeys::ResetPicture() {
  for (int i = 0; i < 5; ++i) {
    const PictureRange& range = PictureRanges[i];
    // Both the stored setting and the device are set for all five controls, and then StateChanged
    // lets the front end redraw from the settings.
    PictureSetting(view_.settings(), i) = range.defaultValue;
    view_.capture().SetPictureProperty(range.property, range.defaultValue);
  }
  view_.host().StateChanged();
}

}  // namespace brisk
