#pragma once

#include <array>
#include <cstdint>

namespace brisk {

class CMervoBoxView;

// The remote control's keys: what each code does, the channel number typed
// with the digit keys (timers 36 and 37), and the picture control the
// picture keys adjust.
class RemoteKeys {
 public:
  // Key codes of the digits 0 to 9.
  static constexpr std::array<int, 10> kDigitCodes = {18,  144, 184, 248, 152,
                                                      216, 136, 232, 72,  104};
  static constexpr uint32_t kFirstDigitWaitMs = 3000;
  static constexpr uint32_t kSecondDigitWaitMs = 200;
  static constexpr int kVolumeStep = 1310;

  explicit RemoteKeys(CMervoBoxView& view) : view_(view) {}

  void OnKey(int code);
  // Timer 36 or 37: the typed number is tuned and the entry cleared.
  void OnDigitTimer();

  // The digit of a key code, or -1.
  static int DigitOf(int code);
  int firstDigit() const { return first_; }
  int secondDigit() const { return second_; }
  bool twoDigitEntry() const { return twoDigits_; }
  // The picture control the raise and lower keys change (0 to 4).
  int selectedPicture() const { return picture_; }

 private:
  void OnLiveKey(int code);
  void OnDigit(int digit);
  void ClearEntry();
  void AdjustPicture(int direction);
  void ShowPicture();
  void ResetPicture();

  CMervoBoxView& view_;
  int first_ = -1;
  int second_ = -1;
  bool twoDigits_ = false;
  int picture_ = 0;
};

}  // namespace brisk
