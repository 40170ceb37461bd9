#include "channels/IndexedKeys.h"

#include <charconv>

namespace brisk {

std::map<int, std::string> IndexedKeys(const IniSection& section, std::string_view prefix,
                                       int count) {
  std::map<int, std::string> keys;
  for (const IniEntry& entry : section.entries()) {
    std::string_view key = entry.key;
    while (!key.empty() && key.back() == ' ') {
      key.remove_suffix(1);
    }
    if (!key.starts_with(prefix)) {
      continue;
    }
    const std::string_view digits = key.substr(prefix.size());
    // "%d" of a number from 0 up: digits only, no leading zero.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) {
      continue;
    }
    int n = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || n < 0 || n >= count) {
      continue;
    }
    keys.emplace(n, std::string(key));  // the first of a repeated key counts
  }
  return keys;
}

}  // namespace brisk
