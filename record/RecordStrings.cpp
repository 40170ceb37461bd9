#include "record/RecordStrings.h"

namespace brisk {
namespace {

struct NumberedString {
  int id;
  std::string_view text;
};

constexpr NumberedString kStrings[] = {
    {kStrFormatDescription,
     "Compress:      %s\nBitrate Type:  %s\nVideo Bitrate: %d Kbps\nOutput   Size: %s\n"
     "GOP Structure: %s\nAudio  Sample: %s\nAudio  Output: %s\nAudio Bitrate: %d Kbps\n"},
    {kStrStereo, "Stereo"},
    {kStrDual, "Dual"},
    {kStrMono, "Mono"},
    {kStrRepetitiveRecordName, "Repetitive Record Name"},
};

}  // namespace

std::string_view RecordString(int id) {
  for (const NumberedString& s : kStrings) {
    if (s.id == id) {
      return s.text;
    }
  }
  return {};
}

std::string FillStringTemplate(std::string_view text,
                               std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 64);
  auto next = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char marker = text[i + 1];
    if (marker == '%') {
      out += '%';
      ++i;
    } else if (marker == 's' || marker == 'd') {
      if (next != args.end()) {
        out += *next++;
      }
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace brisk
