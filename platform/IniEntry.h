#pragma once

#include <string>

namespace brisk {

// One "key=value" line. The key is the text before the first "=", blanks
// kept; the value is the raw rest of the line, any ";" comment included.
struct IniEntry {
  std::string key;
  std::string value;
};

}  // namespace brisk
