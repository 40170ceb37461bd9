/*
 * Looks up string-table texts through the process's resource module and fills their markers in one
 * left-to-right scan.
 */
#include "record/RecordStrings.h"

#include "platform/ResourceModule.h"

namespace brisk {

std::string_view RecordString(int id) {
  return ResourceModule::Process().String(id);
}

std::string FillStringTemplate(std::string_view text,
                               std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 64);
  auto next = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    // A final "%" is copied as it is; after an unknown marker the "%" is kept and the next
    // character copied on the next pass, so "%x" stays "%x".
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
